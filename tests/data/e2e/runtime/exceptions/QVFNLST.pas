unit QVFNLST;

interface
uses QVCPU32;

procedure InitQuorvexProfiler;

implementation


procedure Register0000;
begin
    Profiler.iRegisterProc(0, 'Top');
    Profiler.iRegisterProc(1, 'Middle');
    Profiler.iRegisterProc(2, 'Thrower');
    Profiler.iRegisterProc(3, 'After');
    Profiler.iRegisterProc(4, 'Leaf');
end;

procedure InitQuorvexProfiler;
begin
    Profiler.bCallerTreeProfile := True;
    Register0000;
end;

end.
