unit Work;

interface

uses QVCPU32;

type
TWorker = 
class
procedure Run;
end
;

procedure Later;
procedure Sooner;

implementation

procedure Sooner;
begin
try; Profiler.EnterProc(3);
Writeln('sooner');
finally; Profiler.ExitProc(3); end;
end
;

procedure TWorker.Run;

procedure Step;
begin
Writeln('step');
end
;

begin
try; Profiler.EnterProc(4);
Step;
Sooner;
finally; Profiler.ExitProc(4); end;
end
;

procedure Later;

procedure Step;
begin
try; Profiler.EnterProc(5);
Writeln('later step');
finally; Profiler.ExitProc(5); end;
end
;

begin
try; Profiler.EnterProc(6);
Step;
finally; Profiler.ExitProc(6); end;
end
;

end.
