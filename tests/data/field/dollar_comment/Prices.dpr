program Prices;

var
  Total: Integer;

procedure Add(Price: Integer);
begin
  Total := Total + Price; { prices in $, summed to the end of the month }
end;

begin
  Total := 0;
  Add(5);
  Add(7);
  Writeln(Total);
end.
