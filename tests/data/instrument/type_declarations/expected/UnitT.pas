unit UnitT;

interface

uses QVCPU32;

type
TPoint = 
record
X, Y: Integer;
end
;
TShape = (shCircle, shSquare);
TFigure = 
record
Center: 
record
X, Y: Integer;
end
;
case Kind: TShape of
shCircle: (Radius: Integer);
shSquare: (Side: Integer);
end
;
TBase = 
class
public
function Area: Integer; virtual;
end
;
TBaseClass = 
class of
TBase;
TSquare = 
class
;
TSquare = 
class
(TBase)
private
FSide: Integer;
public
constructor Create(ASide: Integer);
function Area: Integer; override;
class
function Sides: Integer;
end
;
TCounter = object
Count: Integer;
procedure Bump;
end
;
TLimited = object
Limit: Integer;
Base: TCounter;
procedure Bump;
end
;
TNotify = procedure(Sender: TObject) of object;

function Describe: Integer;

implementation

function TBase.Area: Integer;
begin
try; Profiler.EnterProc(0);
Result := 0;
finally; Profiler.ExitProc(0); end;
end
;

constructor TSquare.Create(ASide: Integer);
begin
try; Profiler.EnterProc(1);
inherited Create;
FSide := ASide;
finally; Profiler.ExitProc(1); end;
end
;

function TSquare.Area: Integer;
begin
try; Profiler.EnterProc(2);
Result := FSide * FSide;
finally; Profiler.ExitProc(2); end;
end
;

class
function TSquare.Sides: Integer;
begin
try; Profiler.EnterProc(3);
Result := 4;
finally; Profiler.ExitProc(3); end;
end
;

procedure TCounter.Bump;
begin
try; Profiler.EnterProc(4);
Inc(Count);
finally; Profiler.ExitProc(4); end;
end
;

procedure TLimited.Bump;
begin
try; Profiler.EnterProc(5);
if Base.Count < Limit then Base.Bump;
finally; Profiler.ExitProc(5); end;
end
;

function Describe: Integer;
var
S: TSquare;
P: TPoint;
F: TFigure;
C: TLimited;
begin
try; Profiler.EnterProc(6);
S := TSquare.Create(3);
try
P.X := 1;
F.Kind := shSquare;
F.Side := S.Area;
C.Base.Count := 0;
C.Limit := 1;
C.Bump;
Result := F.Side + P.X + TSquare.Sides + C.Base.Count;
finally
S.Free;
end
;
finally; Profiler.ExitProc(6); end;
end
;

end.
