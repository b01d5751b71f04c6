unit UnitStmt;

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
try
Note('a');
except
Log := '';
end
;
case Length(Log) of
0: Note('empty');
else
Note('b');
end
;
begin
try; Profiler.EnterProc(1);
Note('c');
finally; Profiler.ExitProc(1); end;
end
;
finalization
try
Note('d');
finally
Log := '';
end
;
end.
