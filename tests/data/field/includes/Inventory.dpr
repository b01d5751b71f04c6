program Inventory;

uses
  SysUtils;

{$I consts.inc}

type
  TItem = record
    Name: string[20];
    Count: Integer;
  end;

var
  Items: array[1..MaxItems] of TItem;
  Used: Integer;

{$INCLUDE 'items.inc'}

procedure Report;
var
  I: Integer;
begin
  for I := 1 to Used do
    Writeln(Items[I].Name, ': ', Items[I].Count);
  {$I inc\total.inc}
end;

begin
  Used := 0;
  AddItem('bolts', 40);
  AddItem('nuts', 25);
  AddItem('washers', 7);
  Report;
end.
