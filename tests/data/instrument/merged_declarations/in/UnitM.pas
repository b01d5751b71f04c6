unit UnitM;

interface

uses QVCPU32;

procedure Shown;
function twice(X: Integer): Integer;

implementation

procedure Helper; forward;

procedure Shown;
begin
  Helper;
end;

function Twice(X: Integer): Integer;
begin
  Result := 2 * X;
end;

procedure Helper;
begin
  Writeln(Twice(2));
end;

end.
