unit QVCPU32;

{ A stand-in for the profiler run-time that only declares what the generated code uses,
  so that prepared sources can be compiled in the tests. }

interface

type
  TProfiler = class
  public
    bCallerTreeProfile: Boolean;
    DefaultExitProcedure: Pointer;
    procedure iRegisterProc(Number: Integer; const Name: string);
    procedure EnterProc(Number: Integer);
    procedure ExitProc(Number: Integer);
    procedure DumpResults(const FileName: string; SortMode: Integer; Uncalled, Overwrite: Boolean);
  end;

var
  Profiler: TProfiler;

implementation

procedure TProfiler.iRegisterProc(Number: Integer; const Name: string);
begin
end;

procedure TProfiler.EnterProc(Number: Integer);
begin
end;

procedure TProfiler.ExitProc(Number: Integer);
begin
end;

procedure TProfiler.DumpResults(const FileName: string; SortMode: Integer; Uncalled, Overwrite: Boolean);
begin
end;

initialization
  Profiler := TProfiler.Create;
end.
