unit UnitBad;

interface

uses QVCPU32;

implementation

procedure A;
begin
try; Profiler.EnterProc(0);
Writeln('a');
finally; Profiler.ExitProc(0); end;
end
;
!!! Quorvex - Block Nesting Error !!!
end
;

procedure B;
begin
end
;

end.
