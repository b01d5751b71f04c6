program Caps;

uses QVCPU32;

type
TPoint = 
record
X, Y: Integer;
END
;
TShape = 
class
Size: Integer;
function Area: Integer;
END
;

function TShape.Area: Integer;
begin
try; Profiler.EnterProc(0);
Result := Size * Size;
finally; Profiler.ExitProc(0); end;
end
;

var
P: TPoint;
S: TShape;
begin
try

P.X := 3;
S := TShape.Create;
S.Size := P.X;
Writeln(S.Area);
S.Free;

finally

  Profiler.DumpResults('C:\Out.txt', 0, True, False);
end;
end.
