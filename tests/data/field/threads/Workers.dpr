program Workers;

{ A threaded program for Free Pascal on Unix: the thread manager must be the first unit. }

uses
  {$IF defined(UNIX)}
  cthreads,
  {$IFEND}
  Classes, SysUtils;

type
  TSummer = class(TThread)
  private
    FFrom, FTo: Integer;
    FSum: Int64;
  protected
    procedure Execute; override;
  public
    constructor Create(AFrom, ATo: Integer);
    property Sum: Int64 read FSum;
  end;

constructor TSummer.Create(AFrom, ATo: Integer);
begin
  FFrom := AFrom;
  FTo := ATo;
  inherited Create(True);
end;

function Square(N: Integer): Int64;
begin
  Result := Int64(N) * N;
end;

procedure TSummer.Execute;
var
  I: Integer;
begin
  for I := FFrom to FTo do
    FSum := FSum + Square(I);
end;

var
  A, B: TSummer;
begin
  A := TSummer.Create(1, 10);
  B := TSummer.Create(11, 20);
  { One after the other, so that the output does not depend on the order the threads run in. }
  A.Start;
  A.WaitFor;
  B.Start;
  B.WaitFor;
  Writeln('sum of squares: ', A.Sum + B.Sum);
  A.Free;
  B.Free;
end.
