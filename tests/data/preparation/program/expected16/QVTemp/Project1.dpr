{ --[ NOTE ]----------------------------------------- 
    This project has been prepared by Quorvex.   
    Run the project now to produce profile results.   
                                                      
    Results will be placed in:                        
       @USER@/out/results.txt
 --------------------------------------------------- }

program Project1;




{$IFDEF FPC}{$MODESWITCH EXCEPTIONS}{$ENDIF}
uses
QVCPU16,

SysUtils,
Unit1 in  '@PROGRAM@/QVTemp/Unit1.pas'

,
Unit2,
Unit3 in  '@PROGRAM@/QVTemp/Unit3.pas' ;


procedure Report(const S: string);
begin
try; Profiler.EnterProc(0);
WriteLn(S);
finally; Profiler.ExitProc(0); end;
end
;

begin
try

Report(Greeting);
Report(IntToStr(Twice(21)));
if ParamCount > 5 then begin Profiler.DumpResults('@USER@/out/results.txt', 2, True, False); Halt(3); end;
Report(Shout('done'));

finally

  Profiler.DumpResults('@USER@/out/results.txt', 2, True, False);
end;
end.
