program Prog;

uses QVCPU32, Work;

procedure Outer;

procedure Inner;

procedure Deep;
begin
Writeln('deep');
end
;

begin
Deep;
end
;

procedure Inner2;
begin
try; Profiler.EnterProc(0);
Writeln('inner2');
finally; Profiler.ExitProc(0); end;
end
;

begin
try; Profiler.EnterProc(1);
Inner;
Inner2;
finally; Profiler.ExitProc(1); end;
end
;

procedure Inner;
begin
try; Profiler.EnterProc(2);
Writeln('top-level inner');
finally; Profiler.ExitProc(2); end;
end
;

begin
try

Outer;
Inner;
Later;
TWorker.Create.Run;

finally

  Profiler.DumpResults('C:\Out.txt', 0, True, False);
end;
end.
