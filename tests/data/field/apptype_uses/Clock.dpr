program Clock;

{$APPTYPE CONSOLE} uses SysUtils;

procedure Show(N: Integer);
begin
  Writeln(IntToStr(N));
end;

begin
  Show(7);
end.
