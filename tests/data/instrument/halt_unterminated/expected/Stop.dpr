program Stop;

uses QVCPU32;

begin
try

Writeln('stop');
begin Profiler.DumpResults('C:\Out.txt', 0, True, False); Halt; end

finally

  Profiler.DumpResults('C:\Out.txt', 0, True, False);
end;
end.
