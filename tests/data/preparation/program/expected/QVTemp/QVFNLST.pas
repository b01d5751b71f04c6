unit QVFNLST;

{$IFDEF FPC}
  {$MODE DELPHI}
{$ENDIF}

interface
uses QVCPU32;

procedure InitQuorvexProfiler;

implementation


procedure Register0000;
begin
    Profiler.iRegisterProc(0, 'Report');
    Profiler.iRegisterProc(1, 'Greeting');
    Profiler.iRegisterProc(2, 'Add');
    Profiler.iRegisterProc(3, 'Twice');
    Profiler.iRegisterProc(4, 'Shout');
end;

procedure InitQuorvexProfiler;
begin
    Profiler.bCallerTreeProfile := True;
    Register0000;
end;

end.
