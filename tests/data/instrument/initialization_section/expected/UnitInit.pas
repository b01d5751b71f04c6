unit UnitInit;

interface

uses QVCPU32;

var
Log: string;

implementation

procedure Note(const S: string);
begin
try; Profiler.EnterProc(0);
Log := Log + S;
finally; Profiler.ExitProc(0); end;
end
;

initialization
Note('a');
begin
try; Profiler.EnterProc(1);
Note('b');
finally; Profiler.ExitProc(1); end;
end
;
begin
try; Profiler.EnterProc(2);
Note('c');
finally; Profiler.ExitProc(2); end;
end
;
finalization
begin
try; Profiler.EnterProc(3);
Log := '';
finally; Profiler.ExitProc(3); end;
end
;
end.
