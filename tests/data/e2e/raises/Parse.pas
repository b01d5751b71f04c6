unit Parse;

interface

uses
  SysUtils;

type
  EParseError = class(Exception);

function ParseAll(Round: Integer): Integer;

implementation

function ParseDigit(C: Char): Integer;
begin
  if (C < '0') or (C > '9') then
    raise EParseError.Create('not a digit: ' + C);
  Result := Ord(C) - Ord('0');
end;

function ParseNumber(const S: string): Integer;
var
  I: Integer;
begin
  Result := 0;
  for I := 1 to Length(S) do
    Result := Result * 10 + ParseDigit(S[I]);
end;

function ParseAll(Round: Integer): Integer;
begin
  try
    if Odd(Round) then
      Result := ParseNumber('12x')
    else
      Result := ParseNumber('345');
  finally
    Writeln('round ', Round);
  end;
end;

end.
