program Host;

uses
  dynlibs;

type
  TChecksum = function(P: PChar): Longint; cdecl;

var
  Lib: TLibHandle;
  Adler, Crc8Of: TChecksum;
begin
  Lib := LoadLibrary(ParamStr(1));
  if Lib = NilHandle then
  begin
    Writeln('cannot load ', ParamStr(1));
    Halt(1);
  end;
  Adler := TChecksum(GetProcAddress(Lib, 'Adler'));
  Crc8Of := TChecksum(GetProcAddress(Lib, 'Crc8Of'));
  Writeln(Adler('Wikipedia'), ' ', Crc8Of('123456789'), ' ', Crc8Of('abc'));
  UnloadLibrary(Lib);
  Writeln('unloaded');
end.
