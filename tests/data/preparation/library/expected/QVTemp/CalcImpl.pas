unit CalcImpl;

interface {$IFDEF FPC}{$MODESWITCH EXCEPTIONS}{$ENDIF}
uses QVCPU32;

function Times(A, B: Integer): Integer;

implementation

function Times(A, B: Integer): Integer;
begin
try; Profiler.EnterProc(1);
Result := A * B;
finally; Profiler.ExitProc(1); end;
end
;

end.
