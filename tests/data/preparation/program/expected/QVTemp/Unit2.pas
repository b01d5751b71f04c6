unit Unit2;

interface {$IFDEF FPC}{$MODESWITCH EXCEPTIONS}{$ENDIF}
uses QVCPU32;

function Twice(N: Integer): Integer;

implementation

function Twice(N: Integer): Integer;

function Add(A, B: Integer): Integer;
begin
try; Profiler.EnterProc(2);
Add := A + B;
finally; Profiler.ExitProc(2); end;
end
;

begin
try; Profiler.EnterProc(3);
Result := Add(N, N);
finally; Profiler.ExitProc(3); end;
end
;

end.
