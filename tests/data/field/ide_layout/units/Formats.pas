unit Formats;

interface

uses SysUtils;

function FormatMoney(Cents: Longint): string;

implementation

uses Helpers;

function FormatMoney(Cents: Longint): string;
begin
  Result := IntToStr(Cents div 100) + '.' + Copy(IntToStr(100 + Cents mod 100), 2, 2);
  Result := Pad(Result, 10) + 'EUR';
end;

end.
