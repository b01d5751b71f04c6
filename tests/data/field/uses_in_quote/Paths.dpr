program Paths;
{$APPTYPE CONSOLE}
uses
  Shelf in 'it''s here/Shelf.pas';

begin
  WriteLn(Stock(2));
end.
