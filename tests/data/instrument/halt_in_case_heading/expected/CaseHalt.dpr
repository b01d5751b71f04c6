program CaseHalt;

uses QVCPU32, SysUtils;

procedure Check(N: Integer);
begin
try; Profiler.EnterProc(0);
case N of 1:
begin Profiler.DumpResults('C:\Out.txt', 0, True, False); Halt(7); end; 
end
;
case N of
2: Writeln('two');
else
if N > 5 then begin Profiler.DumpResults('C:\Out.txt', 0, True, False); Halt(N); end
end
;
Writeln('checked ', N);
finally; Profiler.ExitProc(0); end;
end
;

begin
try

Check(StrToIntDef(ParamStr(1), 0));
if ParamStr(1) = '4' then
begin Profiler.DumpResults('C:\Out.txt', 0, True, False); Halt; end

finally

  Profiler.DumpResults('C:\Out.txt', 0, True, False);
end;
end.
