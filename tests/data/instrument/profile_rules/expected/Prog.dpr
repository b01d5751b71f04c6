program Prog;

uses QVCPU32, Sorting;

function Twice(X: Integer): Integer;
begin
try; Profiler.EnterProc(0);
Result := X * 2;
finally; Profiler.ExitProc(0); end;
end
;

procedure Check(X: Integer);
begin
if X > 100 then
begin Profiler.DumpResults('C:\Out.txt', 0, True, False); Halt(3); end;
Writeln(X, ' fits');
end
;

var
A: TArr;

begin
try

A[1] := 3;
A[2] := 1;
A[3] := Twice(1);
SortArr(A);
Check(Twice(10));
Check(Twice(60));
Writeln('not reached');

finally

  Profiler.DumpResults('C:\Out.txt', 0, True, False);
end;
end.
