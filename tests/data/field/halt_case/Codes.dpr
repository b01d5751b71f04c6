program Codes;

procedure Check(Code: Integer);
begin
  Writeln('checking ', Code);
  case Code of 99: Halt(99); end;
  case Code of
    0: Writeln('fine');
    1, 2: Writeln('warning');
    3: Halt(3);
    4..9: Halt(Code);
  else
    Halt;
  end;
end;

var
  K: Integer;
begin
  if K > 100 then
    Halt
  else
    Writeln('starting');
  for K := 0 to 5 do
    Check(K);
  Writeln('not reached');
end.
