unit UnitAsm;

interface

uses QVCPU32;

procedure Pause;
function Plain: Integer;

implementation

procedure Pause; assembler;
asm
nop
end
;

function Plain: Integer;
begin
try; Profiler.EnterProc(0);
Pause;
Result := 1;
finally; Profiler.ExitProc(0); end;
end
;

end.
