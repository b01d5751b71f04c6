unit QVFNLST;

interface
uses QVCPU32;

procedure InitQuorvexProfiler;

implementation


procedure Register0000;
begin
    Profiler.iRegisterProc(0, 'Wal');
    Profiler.iRegisterProc(1, 'Xen');
    Profiler.iRegisterProc(2, 'Yak');
    Profiler.iRegisterProc(3, 'Zed');
    Profiler.iRegisterProc(4, 'Vex');
    Profiler.iRegisterProc(5, 'Fib');
    Profiler.iRegisterProc(6, 'Leaf');
    Profiler.iRegisterProc(7, 'Empty1');
    Profiler.iRegisterProc(8, 'Empty2');
    Profiler.iRegisterProc(9, 'Empty3');
    Profiler.iRegisterProc(10, 'Loop');
end;

procedure InitQuorvexProfiler;
begin
    Profiler.bCallerTreeProfile := True;
    Register0000;
end;

end.
