{ --[ NOTE ]----------------------------------------- 
    This project has been prepared by Quorvex.   
    Run the project now to produce profile results.   
                                                      
    Results will be placed in:                        
       @USER@/out/results.txt
 --------------------------------------------------- }

library MathLib;
{$IFDEF FPC}{$MODESWITCH EXCEPTIONS}{$ENDIF}
uses
QVCPU32,

Calc;

function Square(X: Integer): Integer; stdcall;
begin
Result := Times(X, X);
end
;

exports
Square;
procedure QuorvexCleanupProc;
type TExitProc = procedure;
type PExitProc = ^TExitProc;
begin
try


finally

  ExitProc := Profiler.DefaultExitProcedure;
  Profiler.DumpResults('@USER@/out/results.txt', 2, True, False);
end;
end;

begin

Profiler.DefaultExitProcedure := ExitProc;
ExitProc := @QuorvexCleanupProc;

end.
