unit Tiny; interface
function Cube(X: Integer): Integer;
implementation
function Cube(X: Integer): Integer;
begin
  Cube := X * X * X;
end;
end.
