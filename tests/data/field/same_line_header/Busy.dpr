program Busy;

uses Jobs; procedure Twice(N: Integer); begin Work(N); Work(N); end;

var
  I: Integer;
begin
  for I := 1 to 3 do Twice(I);
  Writeln('done');
end.
