program Platform;

uses SysUtils;

{$IFDEF WIN32}
const Bits = 32;
{$ELSE}
const Bits = 16;
{$ENDIF}

function Describe: string;
begin
{$IFDEF VER90}
  Result := 'Delphi 2.0';
{$ELSE}
  {$IFDEF VER80}
  Result := 'Delphi 1.0';
  {$ELSE}
  Result := 'unknown';
  {$ENDIF}
{$ENDIF}
end;

{$IFDEF WIN32}
  {$IF Defined(VER90)} const Flavour = 'modern'; {$ELSE} const Flavour = 'classic'; {$IFEND}
{$ELSE}
  const Flavour = 'sixteen';
{$ENDIF}

{$IFOPT R+}
const RangeChecks = 'on';
{$ELSE}
const RangeChecks = 'off';
{$ENDIF}

procedure Report;
begin
  Writeln(Describe, ', ', Bits, ' bit');
  {$IFDEF CPU386} Writeln('cpu 386'); {$ENDIF}
  {$IFNDEF WINDOWS} Writeln('no 16-bit windows'); {$ENDIF}
  Writeln('range checks ', RangeChecks, ', flavour ', Flavour);
end;

begin
  Report;
end.
