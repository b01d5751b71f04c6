program Stopper;

var
  Step: Integer;
  Done: Boolean;

function Advance: Boolean;
begin
  Inc(Step);
  Writeln('step ', Step);
  Advance := Step >= 3;
end;

begin
  Step := 0;
  repeat
    Done := Advance;
    if Done then
      Halt
        (Step + 4);
    if Step > 10 then halt;
    if Step < 0 then
    begin
      Writeln('negative');
      Halt(9)
    end;
  until False;
end.
