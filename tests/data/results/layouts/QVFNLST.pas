unit QVFNLST;

interface
uses QVCPU32;

procedure InitQuorvexProfiler;

implementation


procedure Register0000;
begin
    Profiler.iRegisterProc(0, 'Leaf');
    Profiler.iRegisterProc(1, 'Inner');
    Profiler.iRegisterProc(2, 'Outer');
    Profiler.iRegisterProc(3, 'Recurse');
    Profiler.iRegisterProc(4, 'TShape.Area');
    Profiler.iRegisterProc(5, 'Never');
    Profiler.iRegisterProc(6, 'TAVeryLongClassNameThatWidensTheColumn.Method');
end;

procedure InitQuorvexProfiler;
begin
    Register0000;
end;

end.
