unit Helpers;

interface

function Pad(const S: string; Width: Integer): string;
function Repeated(C: Char; Count: Integer): string;

implementation

function Repeated(C: Char; Count: Integer): string;
var
  I: Integer;
begin
  Result := '';
  for I := 1 to Count do Result := Result + C;
end;

function Pad(const S: string; Width: Integer): string;
begin
  Result := S;
  if Length(Result) < Width then Result := Result + Repeated(' ', Width - Length(Result));
end;

end.
