program Prog;

uses QVCPU32;

function Square(X: Integer): Integer;
begin
  Result := X * X;
end;

procedure Show(X: Integer);
begin
  Writeln(Square(X));
end;

begin
  Show(3);
  Show(4);
end.
