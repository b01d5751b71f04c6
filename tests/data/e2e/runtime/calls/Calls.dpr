program Calls;

{ Calls the run-time the way prepared code does. Busy times are spun on the wall clock in
  units of W microseconds, so that each sort order gives its own order of the four
  routines Wal, Xen, Yak and Zed:
    own: Yak 32W, Zed 16W, Wal 8W, Xen W/2; Xen's time with callees is 56.5W;
    hits: Yak 20, Wal 2, Xen 2, Zed 1; per call: Zed 16W, Wal 4W, Yak 1.6W, Xen W/4.
  The first parameter "overwrite" makes the first dump overwrite the results file. }

uses
  Spin, QVCPU32;

const
  W = 500.0;

procedure Wal;
begin
try; Profiler.EnterProc(0);
  SpinUs(4 * W);
finally; Profiler.ExitProc(0); end;
end;

procedure Yak;
begin
try; Profiler.EnterProc(2);
  SpinUs(1.6 * W);
finally; Profiler.ExitProc(2); end;
end;

procedure Zed;
begin
try; Profiler.EnterProc(3);
  SpinUs(16 * W);
finally; Profiler.ExitProc(3); end;
end;

procedure Vex;
begin
try; Profiler.EnterProc(4);
finally; Profiler.ExitProc(4); end;
end;

procedure Xen(First: Boolean);
var
  I: Integer;
begin
try; Profiler.EnterProc(1);
  SpinUs(W / 4);
  for I := 1 to 10 do
    Yak;
  Wal;
  if First then
    Zed;
finally; Profiler.ExitProc(1); end;
end;

procedure Leaf;
begin
try; Profiler.EnterProc(6);
finally; Profiler.ExitProc(6); end;
end;

function Fib(N: Integer): Integer;
begin
try; Profiler.EnterProc(5);
  Leaf;
  if N < 2 then
    Result := N
  else
    Result := Fib(N - 1) + Fib(N - 2);
finally; Profiler.ExitProc(5); end;
end;

procedure Empty1;
begin
try; Profiler.EnterProc(7);
finally; Profiler.ExitProc(7); end;
end;

procedure Empty2;
begin
try; Profiler.EnterProc(8);
finally; Profiler.ExitProc(8); end;
end;

procedure Empty3;
begin
try; Profiler.EnterProc(9);
finally; Profiler.ExitProc(9); end;
end;

{ Times many calls of an empty routine from outside the probes and prints that time. }
procedure Loop(Round: Integer);
var
  I: Longint;
  Start: Double;
begin
try; Profiler.EnterProc(10);
  Start := NowUs;
  for I := 1 to 100000 do
    case Round of
      1: Empty1;
      2: Empty2;
    else
      Empty3;
    end;
  Writeln('round ', Round, ' us ', NowUs - Start:0:3);
finally; Profiler.ExitProc(10); end;
end;

var
  Round: Integer;

begin
try

  Xen(True);
  Xen(False);
  Writeln('Fib ', Fib(10));
  for Round := 1 to 3 do
    Loop(Round);

finally

  Profiler.DumpResults('results.txt', 0, False, ParamStr(1) = 'overwrite');
  Profiler.DumpResults('results.txt', 1, True, False);
  Profiler.DumpResults('results.txt', 2, True, False);
  Profiler.DumpResults('results.txt', 3, True, False);
  Profiler.DumpResults('results.txt', 4, True, False);
end;
end.
