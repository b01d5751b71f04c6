unit Unit3;

interface {$IFDEF FPC}{$MODESWITCH EXCEPTIONS}{$ENDIF}

function Shout(const S: string): string;

implementation

uses
QVCPU32,
SysUtils;

function Shout(const S: string): string;
begin
try; Profiler.EnterProc(4);
Result := UpperCase(S) + '!';
finally; Profiler.ExitProc(4); end;
end
;

end.
