program Glued;

uses QVCPU32;

type
TPoint=
record
X, Y: Integer;
end
;
TTruck=
class
(TObject)
Load: Integer;
procedure Fill(N: Integer);
end
;
TNode=object
Value: Integer;
function Doubled: Integer;
end
;

procedure TTruck.Fill(N: Integer);
begin
try; Profiler.EnterProc(0);
Load := Load + N;
finally; Profiler.ExitProc(0); end;
end
;

function TNode.Doubled: Integer;
begin
try; Profiler.EnterProc(1);
Result := 2 * Value;
finally; Profiler.ExitProc(1); end;
end
;

var
P: TPoint;
T: TTruck;
N: TNode;
begin
try

P.X := 1;
P.Y := 2;
T := TTruck.Create;
T.Fill(P.X + P.Y);
N.Value := T.Load;
Writeln(N.Doubled);
T.Free;

finally

  Profiler.DumpResults('C:\Out.txt', 0, True, False);
end;
end.
