unit QVFNLST;

interface
uses QVCPU32;

procedure InitQuorvexProfiler;

implementation

procedure InitQuorvexProfiler;
begin
    Profiler.bCallerTreeProfile := True;
    Profiler.iRegisterProc(0, 'Left');
    Profiler.iRegisterProc(1, 'Right');
end;

end.
