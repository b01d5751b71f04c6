program Halts;

uses QVCPU32, SysUtils;

var
Failed: Boolean;
Code: Integer;

procedure Check(N: Integer);
begin
try; Profiler.EnterProc(0);
if N > 100 then
begin Profiler.DumpResults('C:\Out.txt', 0, True, False); Halt; end;
begin Profiler.DumpResults('C:\Out.txt', 0, True, False); Halt(1); end;
finally; Profiler.ExitProc(0); end;
end
;

begin
try

Code := StrToIntDef(ParamStr(1), 0);
Failed := Code = 1;
Writeln('checking ', Code);
if Code > 2 then Check(Code);
if Failed then begin Profiler.DumpResults('C:\Out.txt', 0, True, False); Halt; end;
if Code = 2 then
begin Profiler.DumpResults('C:\Out.txt', 0, True, False); Halt (2); end;
Writeln('done');

finally

  Profiler.DumpResults('C:\Out.txt', 0, True, False);
end;
end.
