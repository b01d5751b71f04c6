unit Unit3;

interface

function Shout(const S: string): string;

implementation

uses
QVCPU32,
SysUtils;

function Shout(const S: string): string;
begin
try; Profiler.EnterProc(5);
Result := UpperCase(S) + '!';
finally; Profiler.ExitProc(5); end;
end
;

end.
