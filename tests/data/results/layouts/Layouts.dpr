program Layouts;

{ Calls the run-time the way prepared code does, then writes one dump:
    Layouts SORTMODE UNCALLED BREAKDOWN OVERWRITE RESULTSFILE [UNPROFILED]
  (the three flags 0 or 1; UNPROFILED the number of routines a project's rules would have
  left out). Every run makes the same calls:
    Outer 1 (calls Inner 3), Inner 3 (calls Leaf 1 each), TShape.Area 5 (calls Leaf 1 each),
    Recurse 5 (from Outer once, then itself 4 times), TAVeryLongClassNameThatWidensTheColumn.Method 1,
    Leaf 9; Never is registered and never called. }

uses
  QVCPU32;

procedure Leaf;
var
  I: Integer;
  X: Double;
begin
try; Profiler.EnterProc(0);
  X := 0;
  for I := 1 to 20000 do
    X := X + I;
finally; Profiler.ExitProc(0); end;
end;

procedure Recurse(N: Integer);
begin
try; Profiler.EnterProc(3);
  if N > 0 then
    Recurse(N - 1);
finally; Profiler.ExitProc(3); end;
end;

procedure Outer;
  procedure Inner;
  begin
  try; Profiler.EnterProc(1);
    Leaf;
  finally; Profiler.ExitProc(1); end;
  end;
var
  I: Integer;
begin
try; Profiler.EnterProc(2);
  for I := 1 to 3 do
    Inner;
  Recurse(4);
finally; Profiler.ExitProc(2); end;
end;

type
  TShape = class
    function Area: Double;
  end;

function TShape.Area: Double;
begin
try; Profiler.EnterProc(4);
  Leaf;
  Result := 1;
finally; Profiler.ExitProc(4); end;
end;

procedure Never;
begin
try; Profiler.EnterProc(5);
finally; Profiler.ExitProc(5); end;
end;

procedure LongOne;
begin
try; Profiler.EnterProc(6);
  Leaf;
finally; Profiler.ExitProc(6); end;
end;

var
  Mode, Code, I: Integer;
  Shape: TShape;
begin
  Val(ParamStr(1), Mode, Code);
  if ParamStr(6) <> '' then
    Val(ParamStr(6), Profiler.iUnprofiledRoutines, Code);
  Profiler.bCallerTreeProfile := ParamStr(3) = '1';
  Outer;
  Shape := TShape.Create;
  for I := 1 to 5 do
    Shape.Area;
  Shape.Free;
  LongOne;
  if False then
    Never;
  Profiler.DumpResults(ParamStr(5), Mode, ParamStr(2) = '1', ParamStr(4) = '1');
end.
