unit Work;

interface

procedure Run;

implementation

procedure Step(I: Integer);
begin
  Writeln('step ', I);
  if I = 3 then
  begin
    Writeln('stopping');
    Halt(4);
  end;
end;

procedure Run;
var
  I: Integer;
begin
  for I := 1 to 5 do
    Step(I);
end;

end.
