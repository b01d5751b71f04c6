unit UnitA;

interface

uses QVCPU32;

procedure A;

implementation

procedure A;
begin
try; Profiler.EnterProc(0);
Writeln('A');
finally; Profiler.ExitProc(0); end;
end
;

end.
