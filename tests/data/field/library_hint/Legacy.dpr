program Legacy;

{ A hint directive that is also the word of a library heading. }

var
  Stock: Integer library platform;

procedure Restock(N: Integer);
begin
  Stock := Stock + N;
end;

begin
  Restock(4); Restock(5);
  Writeln('stock ', Stock);
end.
