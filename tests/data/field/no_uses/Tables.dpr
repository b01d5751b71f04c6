program
  Tables(Output);

{ Prints a small multiplication table and a few sums; uses only the System unit. }

const
  Size = 5;

var
  Total: Longint;

function Square(N: Integer): Longint;
begin
  Square := Longint(N) * N;
end;

procedure PrintRow(Row: Integer);
var
  Col: Integer;
begin
  for Col := 1 to Size do
    Write(Row * Col: 4);
  Writeln;
end;

procedure PrintTable;
var
  Row: Integer;
begin
  for Row := 1 to Size do PrintRow(Row);
end;

var
  I: Integer;
begin
  PrintTable;
  Total := 0;
  for I := 1 to 10 do
    Total := Total + Square(I);
  Writeln('sum of squares: ', Total);
  if Total > 100 then
  begin
    Writeln(Output, 'leaving early');
    Exit;
  end;
  PrintTable;
end.
