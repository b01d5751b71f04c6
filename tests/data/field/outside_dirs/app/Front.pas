unit Front;

interface

function Render(N: Integer): string;

implementation

uses
  Back;

function Render(N: Integer): string;
var
  I: Integer;
begin
  Result := '';
  for I := 1 to N do Result := Result + Cell(I);
end;

end.
