unit Unit1;

interface
{$IFDEF FPC}{$MODESWITCH EXCEPTIONS}{$ENDIF}
uses
QVCPU32,
SysUtils;

const
GreetingText = 'Hello'; // from the include file

function Greeting: string;

implementation




function Greeting: string;
begin
try; Profiler.EnterProc(1);
Result := GreetingText + ' (traced)';
finally; Profiler.ExitProc(1); end;
end
;

end.
