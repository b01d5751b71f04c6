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
    Profiler.iRegisterProc(0, 'Square');
    Profiler.iRegisterProc(1, 'Times');
end;

procedure InitQuorvexProfiler;
begin
    Register0000;
end;

end.
