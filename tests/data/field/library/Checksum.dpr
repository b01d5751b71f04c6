library Checksum;

uses
  SysUtils,
  Crc in 'Crc.pas';

function Adler(P: PChar): Longint; cdecl;
var
  A, B: Longint;
begin
  A := 1; B := 0;
  while P^ <> #0 do
  begin
    A := (A + Ord(P^)) mod 65521;
    B := (B + A) mod 65521;
    Inc(P);
  end;
  Result := B * 65536 + A;
end;

function Crc8Of(P: PChar): Longint; cdecl;
begin
  Result := Crc8(StrPas(P));
end;

exports
  Adler,
  Crc8Of;

begin
end.
