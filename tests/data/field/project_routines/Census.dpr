program Census;

{ Routines of the project file itself, one of them never called. }

function Square(X: Integer): Integer;
begin
  Square := X * X;
end;

procedure Spare;
begin
  Writeln('spare');
end;

procedure Show(X: Integer);
begin
  Writeln(X, ' squared is ', Square(X));
end;

var
  I: Integer;
begin
  for I := 1 to 3 do Show(I);
end.
