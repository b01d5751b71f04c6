program Parity;

function IsOdd(N: Cardinal): Boolean; forward;

function IsEven(N: Cardinal): Boolean;
begin
  if N = 0 then
    Result := True
  else
    Result := IsOdd(N - 1);
end;

function IsOdd(N: Cardinal): Boolean;
begin
  if N = 0 then Result := False else Result := IsEven(N - 1);
end;

procedure Show(N: Cardinal); forward;

procedure ShowAll;
var
  N: Cardinal;
begin
  for N := 0 to 5 do Show(N);
end;

procedure Show;
const
  Names: array[Boolean] of string = ('odd', 'even');
begin
  Writeln(N, ' is ', Names[IsEven(N)]);
end;

begin
  ShowAll;
end.
