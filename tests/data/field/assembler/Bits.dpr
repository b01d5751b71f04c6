program Bits;

{$ASMMODE INTEL}

procedure Pause; assembler;
asm
  nop
end;

function CountBits(V: Longint): Integer;
var
  N: Integer;
begin
  N := 0;
  while V <> 0 do
  begin
    Inc(N, V and 1);
    V := V shr 1;
  end;
  asm
    nop
  end;
  CountBits := N;
end;

function Parity(V: Longint): Boolean;
begin
  Pause;
  Parity := Odd(CountBits(V));
end;

var
  I: Integer;
begin
  for I := 0 to 7 do
    Write(CountBits(I * 37), ' ');
  Writeln;
  Writeln(Parity(7), ' ', Parity(6));
end.
