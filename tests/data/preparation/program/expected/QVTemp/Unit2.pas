unit Unit2;

interface
uses QVCPU32;

function Twice(N: Integer): Integer;

implementation

function Twice(N: Integer): Integer;

function Add(A, B: Integer): Integer;
begin
try; Profiler.EnterProc(3);
Add := A + B;
finally; Profiler.ExitProc(3); end;
end
;

begin
try; Profiler.EnterProc(4);
Result := Add(N, N);
finally; Profiler.ExitProc(4); end;
end
;

end.
