unit Back;

interface

function Cell(I: Integer): string;

implementation

uses SysUtils;

function Cell(I: Integer): string;
begin
  Result := '[' + IntToStr(I * I) + ']';
end;

end.
