program Names;

uses QVCPU32;

type
TRecordInfo = Integer;
TEntry = 
record
pRecord: Pointer;
Info: TRecordInfo;
end
;

function Describe(const E: TEntry): Integer;
begin
try; Profiler.EnterProc(0);
Result := E.Info;
finally; Profiler.ExitProc(0); end;
end
;

var
E: TEntry;
begin
try

E.pRecord := nil;
E.Info := 7;
Writeln(Describe(E));

finally

  Profiler.DumpResults('C:\Out.txt', 0, True, False);
end;
end.
