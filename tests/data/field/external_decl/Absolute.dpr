program Absolute;

function CAbs(X: Integer): Integer; cdecl; external 'c' name 'abs';

function Distance(A, B: Integer): Integer;
begin
  Distance := CAbs(A - B);
end;

begin
  Writeln(Distance(3, 10), ' ', Distance(10, 3), ' ', CAbs(-42));
end.
