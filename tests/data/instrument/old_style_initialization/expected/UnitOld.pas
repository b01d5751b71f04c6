unit UnitOld;

interface

uses QVCPU32;

var
Counter: Integer;

procedure Bump;

implementation

procedure Bump;
begin
try; Profiler.EnterProc(0);
Inc(Counter);
finally; Profiler.ExitProc(0); end;
end
;

begin
try; Profiler.EnterProc(1);
Counter := 10;
Bump;
finally; Profiler.ExitProc(1); end;
end.
