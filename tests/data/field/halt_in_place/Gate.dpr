program Gate;

{ Guards that halt only on bad input, in routines that run many times: the results
  must be written once, by the Halt that runs at the end. }

uses
  SysUtils;

var
  Total: Longint;
  I: Integer;

procedure Check(N: Integer);
begin
  if N < 0 then Halt(1);
  Total := Total + N;
end;

function Kind(N: Integer): Integer;
begin
  case N mod 3 of
    0: Kind := 0;
    1: Kind := 1;
  else
    if N < 0 then Halt(2) else Kind := 2;
  end;
end;

procedure Parse(const S: string);
begin
  try
    Total := Total + StrToInt(S);
  except
    on E: EConvertError do Halt(5);
  end;
  while Total < 0 do Halt;
end;

begin
  for I := 1 to 5000 do Check(I);
  for I := 1 to 30 do Kind(I);
  Parse('12');
  Writeln('total ', Total);
  if Total = 0 then Halt(0) else System.Halt(3) end.
