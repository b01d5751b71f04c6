program Stale;

uses QVCPU32;

procedure Helper; forward;

procedure helper;
begin
try; Profiler.EnterProc(0);
Writeln('helper');
finally; Profiler.ExitProc(0); end;
end
;

begin
try

Helper;

finally

  Profiler.DumpResults('C:\Out.txt', 0, True, False);
end;
end.
