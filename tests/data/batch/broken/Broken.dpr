program Broken;
{$APPTYPE CONSOLE}
uses Calc;
begin
  Writeln(Sum(1, 2));
end.
