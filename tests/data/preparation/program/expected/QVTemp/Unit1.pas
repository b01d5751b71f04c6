unit Unit1;

interface

uses
QVCPU32,
SysUtils;

const
GreetingText = 'Hello'; // from the include file

function Greeting: string;

implementation




function Greeting: string;
begin
try; Profiler.EnterProc(2);
Result := GreetingText + ' (traced)';
finally; Profiler.ExitProc(2); end;
end
;

end.
