program Objects;

{ Objects with virtual methods, for the run-time benchmark: 20M calls of a one-line virtual
  function over a mixed list (SumEnergy), and a simulation whose virtual step does some
  hundred ticks of floating-point work per call (Simulate). The main block times every
  phase from outside and prints "phase NAME MICROSECONDS". }

{$APPTYPE CONSOLE}

uses
  Linux, UnixType;

type
  TBody = class
    X, V: Double;
    function Energy: Double; virtual;
    procedure Step(Dt: Double); virtual;
  end;

  THeavy = class(TBody)
    M: Double;
    function Energy: Double; override;
    procedure Step(Dt: Double); override;
  end;

const
  Count = 1000;

var
  Bodies: array[0..Count - 1] of TBody;
  Total: Double;

function NowUs: Double;
var
  T: TTimeSpec;
begin
  clock_gettime(CLOCK_MONOTONIC, @T);
  Result := T.tv_sec;
  Result := Result * 1000000 + T.tv_nsec / 1000;
end;

function TBody.Energy: Double;
begin
  Result := V * V;
end;

procedure TBody.Step(Dt: Double);
var
  K: Integer;
  A: Double;
begin
  for K := 1 to 8 do
  begin
    A := -X * 0.01 - V * 0.001;
    V := V + A * Dt;
    X := X + V * Dt;
  end;
end;

function THeavy.Energy: Double;
begin
  Result := M * V * V;
end;

procedure THeavy.Step(Dt: Double);
var
  K: Integer;
  A: Double;
begin
  for K := 1 to 8 do
  begin
    A := (-X * 0.01 - V * 0.001) / M;
    V := V + A * Dt;
    X := X + V * Dt;
  end;
end;

procedure SumEnergy;
var
  Round, I: Longint;
begin
  for Round := 1 to 20000 do
    for I := 0 to Count - 1 do
      Total := Total + Bodies[I].Energy;
end;

procedure Simulate;
var
  Round, I: Longint;
begin
  for Round := 1 to 1000 do
    for I := 0 to Count - 1 do
      Bodies[I].Step(0.01);
end;

var
  Start: Double;
  I: Longint;

begin
  for I := 0 to Count - 1 do
  begin
    if I mod 3 = 0 then
    begin
      Bodies[I] := THeavy.Create;
      THeavy(Bodies[I]).M := 2 + I mod 5;
    end
    else
      Bodies[I] := TBody.Create;
    Bodies[I].X := I mod 17;
    Bodies[I].V := (I mod 7) * 0.1;
  end;
  Start := NowUs;
  SumEnergy;
  Writeln('phase SumEnergy ', NowUs - Start:0:0);
  Start := NowUs;
  Simulate;
  Writeln('phase Simulate ', NowUs - Start:0:0);
  Writeln('total ', Total:0:3, ' ', Bodies[1].X:0:3);
end.
