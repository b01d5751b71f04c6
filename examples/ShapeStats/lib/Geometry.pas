unit Geometry;

{ Plane geometry helpers shared by the shape classes. }

interface

{$I Precision.inc}

function Power(Base: Double; Exponent: Integer): Double;
function HeronArea(A, B, C: Double): Double;
function IsTriangle(A, B, C: Double): Boolean;
function EstimateCircleArea(Radius: Double; Samples: Longint): Double;
function Rounded(Value: Double): string;

implementation

uses
  SysUtils;

{ Exponent by halving: Power(B, 2n) = Power(B, n) squared. }
function Power(Base: Double; Exponent: Integer): Double;
var
  Half: Double;
begin
  if Exponent = 0 then
    Result := 1.0
  else if Exponent < 0 then
    Result := 1.0 / Power(Base, -Exponent)
  else
  begin
    Half := Power(Base, Exponent div 2);
    if Odd(Exponent) then
      Result := Half * Half * Base
    else
      Result := Half * Half;
  end;
end;

function HeronArea(A, B, C: Double): Double;
var
  S: Double;
begin
  S := (A + B + C) / 2;
  Result := Sqrt(S * (S - A) * (S - B) * (S - C));
end;

function IsTriangle(A, B, C: Double): Boolean;
begin
  Result := (A > 0) and (B > 0) and (C > 0) and (A + B > C) and (A + C > B) and (B + C > A);
end;

{ Monte Carlo estimate with a fixed pseudo-random sequence, so that every run prints the
  same figure. }
function EstimateCircleArea(Radius: Double; Samples: Longint): Double;
var
  Seed, X, Y: Double;
  I, Inside: Longint;

  function NextRandom: Double;
  begin
    Seed := Frac(Seed * 9821.0 + 0.211327);
    Result := Seed;
  end;

begin
  Seed := 0.5;
  Inside := 0;
  for I := 1 to Samples do
  begin
    X := NextRandom * 2 - 1;
    Y := NextRandom * 2 - 1;
    if X * X + Y * Y <= 1.0 then
      Inc(Inside);
  end;
  Result := 4.0 * Power(Radius, 2) * Inside / Samples;
end;

function Rounded(Value: Double): string;
begin
  Result := FloatToStrF(Value, ffFixed, 15, Decimals);
end;

end.
