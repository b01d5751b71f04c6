program Counters;

{ Two threads in the manner of Delphi 2 (TThread), each making 2M calls of a small
  function; the sums they print are exact only when every call was counted in its own
  thread. cthreads gives Free Pascal's TThread its threads on this platform. }

uses
  cthreads, Classes;

const
  Calls = 2000000;

type
  TWorker = class(TThread)
  public
    Sum: Longint;
    procedure Execute; override;
  end;

function Step(N: Longint): Longint;
begin
  Result := (N mod 11) + 1;
end;

function Work: Longint;
var
  I, S: Longint;
begin
  S := 0;
  for I := 1 to Calls do
    S := S + Step(I);
  Result := S;
end;

procedure TWorker.Execute;
begin
  Sum := Work;
end;

var
  A, B: TWorker;

begin
  A := TWorker.Create(True);
  B := TWorker.Create(True);
  A.Start;
  B.Start;
  A.WaitFor;
  B.WaitFor;
  Writeln('sums ', A.Sum, ' ', B.Sum, ' ', A.Sum + B.Sum);
  A.Free;
  B.Free;
end.
