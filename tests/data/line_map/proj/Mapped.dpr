program Mapped;
{$APPTYPE CONSOLE}
uses Shapes;
begin
  Run;
end.
