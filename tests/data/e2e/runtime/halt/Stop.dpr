program Stop;

{ Halts inside two active routines: Outer spins 20 ms and calls Inner, which spins 30 ms
  and halts the way a rewritten Halt statement does. }

uses
  Linux, UnixType, QVCPU32;

function NowUs: Double;
var
  T: TTimeSpec;
begin
  clock_gettime(CLOCK_MONOTONIC, @T);
  Result := T.tv_sec;
  Result := Result * 1000000 + T.tv_nsec / 1000;
end;

procedure Spin(Us: Double);
var
  Start: Double;
begin
  Start := NowUs;
  while NowUs - Start < Us do
    ;
end;

procedure Inner;
begin
try; Profiler.EnterProc(1);
  Spin(30000);
  Writeln('halting');
begin Profiler.DumpResults('results.txt', 0, False, True); Halt(3);; end;
  Writeln('not reached');
finally; Profiler.ExitProc(1); end;
end;

procedure Outer;
begin
try; Profiler.EnterProc(0);
  Spin(20000);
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
