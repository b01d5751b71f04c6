program Budget;

{ More distinct call paths than QVCPU16 keeps: Left and Right each call both of them, 17
  levels deep, so that every one of the 2 * (2^17 - 1) calls has a path of its own. Calls
  the run-time the way prepared code does. }

uses
  QVCPU32;

procedure Right(Depth: Integer); forward;

procedure Left(Depth: Integer);
begin
try; Profiler.EnterProc(0);
  if Depth > 0 then
  begin
    Left(Depth - 1);
    Right(Depth - 1);
  end;
finally; Profiler.ExitProc(0); end;
end;

procedure Right(Depth: Integer);
begin
try; Profiler.EnterProc(1);
  if Depth > 0 then
  begin
    Left(Depth - 1);
    Right(Depth - 1);
  end;
finally; Profiler.ExitProc(1); end;
end;

begin
  Left(16);
  Right(16);
  Profiler.DumpResults('results.txt', 0, False, True);
end.
