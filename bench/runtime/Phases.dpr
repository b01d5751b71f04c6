program Phases;

{ Phases of known length for the run-time benchmark: two spin loops in ratio 2:1, a loop
  making 60M calls of a one-line function and a recursive Fibonacci of 35. The main block
  times every phase from outside and prints "phase NAME MICROSECONDS". }

{$APPTYPE CONSOLE}

uses
  Linux, UnixType;

var
  Sink, Count: Longint;

function NowUs: Double;
var
  T: TTimeSpec;
begin
  clock_gettime(CLOCK_MONOTONIC, @T);
  Result := T.tv_sec;
  Result := Result * 1000000 + T.tv_nsec / 1000;
end;

procedure SpinLong;
begin
  Count := 0;
  while Count < 100000000 do
  begin
    Sink := Sink xor Count;
    Inc(Count);
  end;
end;

procedure SpinShort;
begin
  Count := 0;
  while Count < 50000000 do
  begin
    Sink := Sink xor Count;
    Inc(Count);
  end;
end;

function Twice(N: Longint): Longint;
begin
  Result := N + N;
end;

procedure CallLoop;
begin
  Count := 0;
  while Count < 60000000 do
  begin
    Sink := Sink + Twice(Count);
    Inc(Count);
  end;
end;

function Fib(N: Longint): Longint;
begin
  if N < 2 then
    Result := N
  else
    Result := Fib(N - 1) + Fib(N - 2);
end;

procedure Recursion;
begin
  Sink := Sink + Fib(35);
end;

var
  Start: Double;

begin
  Start := NowUs;
  SpinLong;
  Writeln('phase SpinLong ', NowUs - Start:0:0);
  Start := NowUs;
  SpinShort;
  Writeln('phase SpinShort ', NowUs - Start:0:0);
  Start := NowUs;
  CallLoop;
  Writeln('phase CallLoop ', NowUs - Start:0:0);
  Start := NowUs;
  Recursion;
  Writeln('phase Recursion ', NowUs - Start:0:0);
  Writeln('sink ', Sink);
end.
