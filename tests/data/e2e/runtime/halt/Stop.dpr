program Stop;

{ Halts inside two active routines: Outer spins 20 ms and calls Inner, which spins 30 ms
  and halts the way a rewritten Halt statement does. }

uses
  Spin, QVCPU32;

procedure Inner;
begin
try; Profiler.EnterProc(1);
  SpinUs(30000);
  Writeln('halting');
begin Profiler.DumpResults('results.txt', 0, False, True); Halt(3);; end;
  Writeln('not reached');
finally; Profiler.ExitProc(1); end;
end;

procedure Outer;
begin
try; Profiler.EnterProc(0);
  SpinUs(20000);
  Inner;
finally; Profiler.ExitProc(0); end;
end;

begin
try

  Outer;

finally

  Profiler.DumpResults('results.txt', 0, False, False);
end;
end.
