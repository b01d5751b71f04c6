program Limit;

uses SysUtils;

var
  Count: Integer;

procedure Grow(N: Integer);
begin
  Count := Count + N;
  if Count < 10 then Writeln('count ', Count) else Halt(2);
end;

function Failed(A, B: Integer): Boolean;
begin
  Failed := (A > B) and (B < 0);
end;

begin
  Count := 0;
  if (Count > 100) or Failed(1, 2) then Halt(1);
  if Failed(3, -1) then Writeln('failed') else HALT(9);
  Grow(4);
  Grow(5);
  if Count < 10 then
    Grow(3)
  else
    Halt(8);
  Writeln('not reached');
end.
