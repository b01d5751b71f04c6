unit UnitT;

interface

uses QVCPU32;

type
  TPoint = record X, Y: Integer; end;
  TShape = (shCircle, shSquare);
  TFigure = record
    Center: record
      X, Y: Integer;
    end;
    case Kind: TShape of
      shCircle: (Radius: Integer);
      shSquare: (Side: Integer);
  end;
  TBase = class
  public
    function Area: Integer; virtual;
  end;
  TBaseClass = class of TBase;
  TSquare = class;
  TSquare = class(TBase)
  private
    FSide: Integer;
  public
    constructor Create(ASide: Integer);
    function Area: Integer; override;
    class function Sides: Integer;
  end;
  TCounter = object
    Count: Integer;
    procedure Bump;
  end;
  TLimited = object
    Limit: Integer;
    Base: TCounter;
    procedure Bump;
  end;
  TNotify = procedure(Sender: TObject) of object;

function Describe: Integer;

implementation

function TBase.Area: Integer;
begin
  Result := 0;
end;

constructor TSquare.Create(ASide: Integer);
begin
  inherited Create;
  FSide := ASide;
end;

function TSquare.Area: Integer;
begin
  Result := FSide * FSide;
end;

class function TSquare.Sides: Integer;
begin
  Result := 4;
end;

procedure TCounter.Bump;
begin
  Inc(Count);
end;

procedure TLimited.Bump;
begin
  if Base.Count < Limit then Base.Bump;
end;

function Describe: Integer;
var
  S: TSquare;
  P: TPoint;
  F: TFigure;
  C: TLimited;
begin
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
  end;
end;

end.
