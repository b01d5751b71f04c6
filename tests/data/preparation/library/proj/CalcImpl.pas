unit CalcImpl;

interface

function Times(A, B: Integer): Integer;

implementation

function Times(A, B: Integer): Integer;
begin
  Result := A * B;
end;

end.
