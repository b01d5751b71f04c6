unit QVFNLST;

interface
uses QVCPU32;

procedure InitQuorvexProfiler;

implementation


procedure Register0000;
begin
    Profiler.iRegisterProc(0, 'Report');
    Profiler.iRegisterProc(1, 'Report');
    Profiler.iRegisterProc(2, 'Greeting');
    Profiler.iRegisterProc(3, 'Add');
    Profiler.iRegisterProc(4, 'Twice');
    Profiler.iRegisterProc(5, 'Shout');
end;

procedure InitQuorvexProfiler;
begin
    Profiler.bCallerTreeProfile := True;
    Register0000;
end;

end.
