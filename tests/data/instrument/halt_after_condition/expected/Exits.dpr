program Exits;

uses QVCPU32, SysUtils;

procedure Check(N: Integer);
begin
try; Profiler.EnterProc(0);
if (N > 50) and (N < 60) then begin Profiler.DumpResults('C:\Out.txt', 0, True, False); Halt(4); end;
case N of
2..9: begin Profiler.DumpResults('C:\Out.txt', 0, True, False); Halt(N); end;
10: Writeln('ten');
11: if N = 0 then Writeln('zero')
else begin Profiler.DumpResults('C:\Out.txt', 0, True, False); Halt(5); end;
else
begin Profiler.DumpResults('C:\Out.txt', 0, True, False); Halt(3); end;
end
;
finally; Profiler.ExitProc(0); end;
end
;

begin
try

Check(StrToIntDef(ParamStr(1), 10));
Writeln('done');

finally

  Profiler.DumpResults('C:\Out.txt', 0, True, False);
end;
end.
