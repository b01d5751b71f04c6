unit CalcCore;

interface

function TriangleOf(N: Integer): Integer;

implementation

function TriangleOf(N: Integer): Integer;
begin
  if N <= 0 then
    Result := 0
  else
    Result := N + TriangleOf(N - 1);
end;

end.
