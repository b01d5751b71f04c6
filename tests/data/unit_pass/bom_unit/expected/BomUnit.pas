unit BomUnit;

interface {$IFDEF FPC}{$MODESWITCH EXCEPTIONS}{$ENDIF}
uses QVCPU32;

function Answer: Integer;

implementation

function Answer: Integer;
begin
try; Profiler.EnterProc(0);
Result := 42;
finally; Profiler.ExitProc(0); end;
end
;

end.
