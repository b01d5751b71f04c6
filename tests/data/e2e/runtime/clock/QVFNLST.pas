unit QVFNLST;

interface
uses QVCPU32;

procedure InitQuorvexProfiler;

implementation


procedure Register0000;
begin
    Profiler.iRegisterProc(0, 'Top');
    Profiler.iRegisterProc(1, 'Fact');
    Profiler.iRegisterProc(2, 'Leaf');
    Profiler.iRegisterProc(3, 'Stopper');
end;

procedure InitQuorvexProfiler;
begin
    Profiler.bCallerTreeProfile := True;
    Register0000;
end;

end.
