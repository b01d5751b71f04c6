program Stale;

uses QVCPU32;

procedure Helper; forward;

procedure helper;
begin
  Writeln('helper');
end;

begin
  Helper;
end.
