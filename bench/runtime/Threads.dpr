program Threads;

{ The two-thread case of the run-time benchmark: 20M calls of a one-line function in the
  main thread alone, then 20M calls in each of two threads at once. Prints each phase's
  time from outside ("phase NAME MICROSECONDS") and the sums, which must not change when
  the program is prepared. }

{$APPTYPE CONSOLE}

uses
  cthreads, Classes, Linux, UnixType;

const
  Calls = 20000000;

type
  TWorker = class(TThread)
  public
    Sum: Longint;
    procedure Execute; override;
  end;

function NowUs: Double;
var
  T: TTimeSpec;
begin
  clock_gettime(CLOCK_MONOTONIC, @T);
  Result := T.tv_sec;
  Result := Result * 1000000 + T.tv_nsec / 1000;
end;

function Step(N: Longint): Longint;
begin
  Result := (N and 7) + 1;
end;

function Work: Longint;
var
  I, S: Longint;
begin
  S := 0;
  for I := 1 to Calls do
    S := S + Step(I);
  Result := S;
end;

procedure TWorker.Execute;
begin
  Sum := Work;
end;

var
  Start: Double;
  A, B: TWorker;
  Single: Longint;

begin
  Start := NowUs;
  Single := Work;
  Writeln('phase Single ', NowUs - Start:0:0);
  Start := NowUs;
  A := TWorker.Create(True);
  B := TWorker.Create(True);
  A.Start;
  B.Start;
  A.WaitFor;
  B.WaitFor;
  Writeln('phase TwoThreads ', NowUs - Start:0:0);
  Writeln('sums ', Single, ' ', A.Sum, ' ', B.Sum, ' ', A.Sum + B.Sum);
  A.Free;
  B.Free;
end.
