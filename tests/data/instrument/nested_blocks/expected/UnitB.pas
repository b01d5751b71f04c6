unit UnitB;

interface

uses QVCPU32, SysUtils;

function Classify(N: Integer): string;

implementation

function Classify(N: Integer): string;
var
I: Integer;
begin
try; Profiler.EnterProc(0);
Result := '';
try
case N of
0: Result := 'zero';
1..9: 
begin
for I := 1 to N do Result := Result + '*';
end
;
else
Result := 'many';
end
;
if N < 0 then
begin
asm
nop
end
;
raise Exception.Create('negative');
end
;
except
on E: Exception do
Result := E.Message;
end
;
finally; Profiler.ExitProc(0); end;
end
;

end.
