program Paths;

{ Call paths of known shape: CallerA calls Shared three times as often as CallerB does;
  Rec recurses five deep, Deep 300 deep (deeper than the paths the run-time keeps); a
  worker thread calls Shared as well. }

{$APPTYPE CONSOLE}

uses
  cthreads, Classes;

type
  TWorker = class(TThread)
  protected
    procedure Execute; override;
  end;

var
  Sink: Longint;

procedure Shared;
begin
  Inc(Sink);
end;

procedure CallerA;
var
  I: Integer;
begin
  for I := 1 to 30 do
    Shared;
end;

procedure CallerB;
var
  I: Integer;
begin
  for I := 1 to 10 do
    Shared;
end;

procedure Rec(N: Integer);
begin
  if N > 1 then
    Rec(N - 1);
end;

procedure Deep(N: Integer);
begin
  if N > 1 then
    Deep(N - 1);
end;

procedure TWorker.Execute;
var
  I: Integer;
begin
  for I := 1 to 7 do
    Shared;
end;

var
  W: TWorker;

begin
  CallerA;
  CallerB;
  Rec(5);
  Deep(300);
  W := TWorker.Create(False);
  W.WaitFor;
  W.Free;
  Writeln('sink ', Sink);
end.
