unit UnitA;

interface

uses QVCPU32;

procedure A;

implementation

procedure A;
begin
  Writeln('A');
end;

end.
