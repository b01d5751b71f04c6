unit UnitOld;

interface

uses QVCPU32;

var
  Counter: Integer;

procedure Bump;

implementation

procedure Bump;
begin
  Inc(Counter);
end;

begin
  Counter := 10;
  Bump;
end.
