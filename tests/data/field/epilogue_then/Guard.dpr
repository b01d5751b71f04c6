program Guard;

var
  N: Integer;

procedure Check;
begin
  Writeln('checked');
end;

begin
  N := 0;
  Check;
  if N <> 0 then
  Writeln('never printed'); end.
