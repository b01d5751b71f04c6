program Prog;

uses QVCPU32, Sorting;

function Twice(X: Integer): Integer;
begin
  Result := X * 2;
end;

procedure Check(X: Integer);
begin
  if X > 100 then
    Halt(3);
  Writeln(X, ' fits');
end;

var
  A: TArr;

begin
  A[1] := 3;
  A[2] := 1;
  A[3] := Twice(1);
  SortArr(A);
  Check(Twice(10));
  Check(Twice(60));
  Writeln('not reached');
end.
