{ Turbo Pascal style: no program heading. }
uses SysUtils;

var
  A: array[1..9] of Integer;

procedure Sort(L, R: Integer);
var
  I, J, P, T: Integer;
begin
  I := L; J := R; P := A[(L + R) div 2];
  repeat
    while A[I] < P do Inc(I);
    while A[J] > P do Dec(J);
    if I <= J then
    begin
      T := A[I]; A[I] := A[J]; A[J] := T;
      Inc(I); Dec(J);
    end;
  until I > J;
  if L < J then Sort(L, J);
  if I < R then Sort(I, R);
end;

var
  K: Integer;
begin
  for K := 1 to 9 do A[K] := (K * 7) mod 10;
  Sort(1, 9);
  for K := 1 to 9 do Write(A[K], ' ');
  Writeln;
end.
