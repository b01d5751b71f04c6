unit UnitAsm;

interface

uses QVCPU32;

procedure Pause;
function Plain: Integer;

implementation

procedure Pause; assembler;
asm
  nop
end;

function Plain: Integer;
begin
  Pause;
  Result := 1;
end;

end.
