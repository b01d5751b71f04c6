program Inventory;

uses
  SysUtils,
  Bins in '.\src\Bins.pas';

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
  with TBin.Make(50) do
  begin
    Writeln('stored ', Put(30), ' then ', Put(30));
    Free;
  end;
end.
