program Heaps;

{ A program that checks its own heap: the prepared copy must report what the original does. }

uses
  heaptrc;

type
  PCell = ^TCell;
  TCell = record
    Value: Integer;
    Next: PCell;
  end;

function Push(List: PCell; Value: Integer): PCell;
var
  Cell: PCell;
begin
  New(Cell);
  Cell^.Value := Value;
  Cell^.Next := List;
  Push := Cell;
end;

procedure FreeAll(List: PCell);
var
  Next: PCell;
begin
  while List <> nil do
  begin
    Next := List^.Next;
    Dispose(List);
    List := Next;
  end;
end;

var
  List: PCell;
  I: Integer;
begin
  List := nil;
  for I := 1 to 3 do
    List := Push(List, I);
  WriteLn(List^.Value);
  FreeAll(List);
end.
