unit QVFNLST;

{$IFDEF FPC}
  {$MODE DELPHI}
{$ENDIF}

interface
uses QVCPU16;

procedure InitQuorvexProfiler;

implementation


procedure Register0000;
begin
    Profiler.iRegisterProc(0, 'Report');
    Profiler.iRegisterProc(1, 'Greeting');
    Profiler.iRegisterProc(2, 'Shout');
end;

procedure InitQuorvexProfiler;
begin
    Register0000;
end;

end.
