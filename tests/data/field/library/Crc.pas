unit Crc;

interface

function Crc8(const S: string): Byte;

implementation

function Step(C, B: Byte): Byte;
var
  K: Integer;
begin
  C := C xor B;
  for K := 1 to 8 do
    if C and $80 <> 0 then C := (C shl 1) xor $07 else C := C shl 1;
  Step := C;
end;

function Crc8(const S: string): Byte;
var
  I: Integer;
  C: Byte;
begin
  C := 0;
  for I := 1 to Length(S) do C := Step(C, Ord(S[I]));
  Result := C;
end;

end.
