library Lib;

uses QVCPU32;

function Twice(X: Integer): Integer; cdecl;
begin
Result := 2 * X;
end
;

exports
Twice;
procedure QuorvexCleanupProc;
type TExitProc = procedure;
type PExitProc = ^TExitProc;
begin
try


finally

  ExitProc := Profiler.DefaultExitProcedure;
  Profiler.DumpResults('C:\Out.txt', 0, True, False);
end;
end;

begin

Profiler.DefaultExitProcedure := ExitProc;
ExitProc := @QuorvexCleanupProc;

end.
