program Objects;

uses QVCPU32;

type
TParent = object
Count: Integer;
procedure Bump;
end
;
TChild = object(TParent)
Step: Integer;
procedure Bump;
end
;

procedure TParent.Bump;
begin
try; Profiler.EnterProc(0);
Inc(Count);
finally; Profiler.ExitProc(0); end;
end
;

procedure TChild.Bump;
begin
try; Profiler.EnterProc(1);
Count := Count + Step;
finally; Profiler.ExitProc(1); end;
end
;

var
C: TChild;
begin
try

C.Count := 1;
C.Step := 5;
C.Bump;
TParent(C).Bump;
Writeln(C.Count);

finally

  Profiler.DumpResults('C:\Out.txt', 0, True, False);
end;
end.
