program Nesting;
{$APPTYPE CONSOLE}
uses Extra;
begin
  Twice(2);
end.
