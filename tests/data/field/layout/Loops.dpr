program Loops;

var
  Sum, I, J: Integer;
  Ok: Boolean;

procedure Empty; begin end;

procedure Tiny; begin Inc(Sum) end;

function Max(A, B: Integer): Integer; begin if A > B then Max := A else Max := B; end;

procedure Branches(N: Integer);
begin
  if N > 2 then begin
    Writeln(N, ' big');
  end else begin
    Writeln(N, ' small');
  end;
  if Odd(N) then begin Writeln(N, ' odd') end
  else if N = 0 then begin Writeln('zero') end else Writeln(N, ' even');
end;

begin
  Sum := 0;
  for I := 1 to 3 do begin Inc(Sum, I); end;
  I := 0; while I < 4 do begin Inc(I); Tiny; end;
  repeat Dec(I); Inc(Sum) until I = 0;
  repeat
    Inc(I)
  until I >= 2;
  for I := 1 to 2 do for J := 1 to 2 do begin Sum := Sum + I * J end;
  Empty;
  begin end;
  begin
    Ok := True;
  end;
  if Ok then begin end else Sum := 0;
  for I := 0 to 3 do Branches(I);
  while False do ;
  Writeln('sum ', Sum, ' max ', Max(Sum, 20));
end.
