program Prog;

uses QVCPU32;

function Square(X: Integer): Integer;
begin
try; Profiler.EnterProc(0);
Result := X * X;
finally; Profiler.ExitProc(0); end;
end
;

procedure Show(X: Integer);
begin
try; Profiler.EnterProc(1);
Writeln(Square(X));
finally; Profiler.ExitProc(1); end;
end
;

begin
try

Show(3);
Show(4);

finally

  Profiler.DumpResults('C:\Out.txt', 0, True, False);
end;
end.
