unit Unit3;

interface

function Shout(const S: string): string;

implementation

uses
QVCPU16,
SysUtils;

function Shout(const S: string): string;
begin
try; Profiler.EnterProc(3);
Result := S;
finally; Profiler.ExitProc(3); end;
end
;

end.
