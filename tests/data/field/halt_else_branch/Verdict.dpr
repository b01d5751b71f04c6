program Verdict;

function Score: Integer;
begin
  Score := 7;
end;

begin
  if Score < 5 then Halt(3) else Writeln('passed with ', Score);
  Writeln('done');
end.
