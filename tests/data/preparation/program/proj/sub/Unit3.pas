unit Unit3;

interface

function Shout(const S: string): string;

implementation

uses SysUtils;

function Shout(const S: string): string;
begin
{$IFDEF EXTRA}
  Result := UpperCase(S) + '!';
{$ELSE}
  Result := S;
{$ENDIF}
end;

end.
