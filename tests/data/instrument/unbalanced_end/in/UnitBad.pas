unit UnitBad;

interface

uses QVCPU32;

implementation

procedure A;
begin
  Writeln('a');
end;
end;

procedure B;
begin
end;

end.
