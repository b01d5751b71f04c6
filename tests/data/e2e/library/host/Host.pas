program Host;

{ Loads the library given as the parameter, calls Triangle three times and unloads it. }

{$MODE DELPHI}

uses
  DynLibs;

type
  TTriangle = function(N: Integer): Integer; stdcall;

var
  Handle: TLibHandle;
  Triangle: TTriangle;

begin
  Handle := LoadLibrary(ParamStr(1));
  if Handle = NilHandle then
  begin
    Writeln('cannot load ', ParamStr(1));
    Halt(1);
  end;
  Triangle := TTriangle(GetProcAddress(Handle, 'Triangle'));
  Writeln(Triangle(4), ' ', Triangle(10), ' ', Triangle(0));
  UnloadLibrary(Handle);
  Writeln('unloaded');
end.
