program Clock;

{ A call tree for the test clock, which advances by a fixed step at every read: Top calls
  Fact(3), which recurses down to Fact(1) and calls Leaf at every level, then Leaf once
  more, then Stopper, which writes the results and halts with Top and Stopper still
  active, the way a rewritten Halt statement does. }

uses
  QVCPU32;

procedure Leaf;
begin
try; Profiler.EnterProc(2);
finally; Profiler.ExitProc(2); end;
end;

procedure Fact(N: Integer);
begin
try; Profiler.EnterProc(1);
  Leaf;
  if N > 1 then
    Fact(N - 1);
finally; Profiler.ExitProc(1); end;
end;

procedure Stopper;
begin
try; Profiler.EnterProc(3);
begin Profiler.DumpResults('results.txt', 0, False, True); Halt(4);; end;
finally; Profiler.ExitProc(3); end;
end;

procedure Top;
begin
try; Profiler.EnterProc(0);
  Fact(3);
  Leaf;
  Stopper;
finally; Profiler.ExitProc(0); end;
end;

begin
try

  Top;

finally

  Profiler.DumpResults('results.txt', 0, False, False);
end;
end.
