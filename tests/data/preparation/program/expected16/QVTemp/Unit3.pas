unit Unit3;

interface {$IFDEF FPC}{$MODESWITCH EXCEPTIONS}{$ENDIF}

function Shout(const S: string): string;

implementation

uses
QVCPU16,
SysUtils;

function Shout(const S: string): string;
begin
try; Profiler.EnterProc(2);
Result := S;
finally; Profiler.ExitProc(2); end;
end
;

end.
