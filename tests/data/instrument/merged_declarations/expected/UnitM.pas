unit UnitM;

interface

uses QVCPU32;

procedure Shown;
function twice(X: Integer): Integer;

implementation

procedure Helper; forward;

procedure Shown;
begin
try; Profiler.EnterProc(0);
Helper;
finally; Profiler.ExitProc(0); end;
end
;

function Twice(X: Integer): Integer;
begin
try; Profiler.EnterProc(1);
Result := 2 * X;
finally; Profiler.ExitProc(1); end;
end
;

procedure Helper;
begin
try; Profiler.EnterProc(2);
Writeln(Twice(2));
finally; Profiler.ExitProc(2); end;
end
;

end.
