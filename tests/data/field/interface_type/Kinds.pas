unit Kinds;

interface type
  TSide = Integer;

function Area(A, B: TSide): TSide;

implementation

function Area(A, B: TSide): TSide;
begin
  Area := A * B;
end;

end.
