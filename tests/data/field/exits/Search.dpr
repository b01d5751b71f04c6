program Search;

uses SysUtils;

const
  Data: array[1..8] of Integer = (4, 8, 15, 16, 23, 42, 8, 4);

var
  Probes: Integer;

function IndexOf(Value: Integer): Integer;
var
  I: Integer;
begin
  Result := -1;
  for I := Low(Data) to High(Data) do
  begin
    Inc(Probes);
    if Data[I] = Value then
    begin
      Result := I;
      Exit;
    end;
  end;
end;

function FirstPair: string;
var
  I, J: Integer;
begin
  for I := 1 to 8 do
    for J := I + 1 to 8 do
      if Data[I] = Data[J] then
      begin
        FirstPair := IntToStr(I) + '/' + IntToStr(J);
        Exit
      end;
  FirstPair := 'none';
end;

procedure Guarded(N: Integer);
begin
  try
    if N < 0 then Exit;
    Writeln('guarded ', N);
  finally
    Writeln('cleanup ', N);
  end;
end;

function Classify(N: Integer): string;
  function Sign: string;
  begin
    if N < 0 then begin Result := 'negative'; Exit; end;
    if N = 0 then begin Result := 'zero'; exit end;
    Result := 'positive';
  end;
begin
  Result := Sign;
  if N mod 2 = 0 then Exit;
  Result := Result + ' odd';
end;

function Attempts(Needed: Integer): Integer;
label
  Again, Skip;
var
  N: Integer;
begin
  N := 0;
Again:
  Inc(N);
  if N < Needed then goto Again;
  Attempts := N;
  if N > 0 then goto Skip;
  Attempts := -1;
Skip:
end;

procedure Loop;
var
  K: Integer;
begin
  K := 0;
  while True do
  begin
    Inc(K);
    if K mod 2 = 0 then Continue;
    if K > 7 then Break;
    Write(K, ' ');
  end;
  Writeln;
end;

begin
  Probes := 0;
  Writeln(IndexOf(23), ' ', IndexOf(99), ' probes ', Probes);
  Writeln(FirstPair);
  Guarded(1);
  Guarded(-1);
  Writeln(Classify(-3), ', ', Classify(0), ', ', Classify(7), ', ', Classify(8));
  Loop;
  Writeln('attempts ', Attempts(4));
end.
