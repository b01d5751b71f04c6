unit Shapes;

{ The shapes the program measures, and the list that owns them. }

interface

uses
  Classes, SysUtils, Geometry;

type
  TShapeKind = (skCircle, skRectangle, skTriangle);

  { How a shape is described in the program's table. }
  TShapeSpec = record
    Name: string[24];
    case Kind: TShapeKind of
      skCircle: (Radius: Double);
      skRectangle: (Width, Height: Double);
      skTriangle: (SideA, SideB, SideC: Double);
  end;

  EInvalidShape = class(Exception);

  TShape = class
  private
    FName: string;
  public
    constructor Create(const AName: string);
    destructor Destroy; override;
    function Area: Double; virtual; abstract;
    function Perimeter: Double; virtual; abstract;
    function Kind: TShapeKind; virtual; abstract;
    property Name: string read FName;
  end;

  TCircle = class(TShape)
  private
    FRadius: Double;
  public
    constructor Create(const AName: string; ARadius: Double);
    function Area: Double; override;
    function Perimeter: Double; override;
    function Kind: TShapeKind; override;
    property Radius: Double read FRadius;
  end;

  TRectangle = class(TShape)
  private
    FWidth, FHeight: Double;
  public
    constructor Create(const AName: string; AWidth, AHeight: Double);
    function Area: Double; override;
    function Perimeter: Double; override;
    function Kind: TShapeKind; override;
  end;

  TTriangle = class(TShape)
  private
    FA, FB, FC: Double;
  public
    constructor Create(const AName: string; A, B, C: Double);
    function Area: Double; override;
    function Perimeter: Double; override;
    function Kind: TShapeKind; override;
  end;

  TShapeList = class
  private
    FItems: TList;
    function GetCount: Integer;
    function GetShape(Index: Integer): TShape;
  public
    constructor Create;
    destructor Destroy; override;
    procedure Add(Shape: TShape);
    procedure SortByArea;
    function TotalArea: Double;
    property Count: Integer read GetCount;
    property Shapes[Index: Integer]: TShape read GetShape; default;
  end;

function MakeShape(const Spec: TShapeSpec): TShape;

var
  ShapesAlive: Integer;
  KindNames: array[TShapeKind] of string[12];

implementation

constructor TShape.Create(const AName: string);
begin
  inherited Create;
  FName := AName;
  Inc(ShapesAlive);
end;

destructor TShape.Destroy;
begin
  Dec(ShapesAlive);
  inherited Destroy;
end;

{ A constructor that raises frees the half-made object through its destructor, so the
  checks come after the inherited constructor has counted it. }
constructor TCircle.Create(const AName: string; ARadius: Double);
begin
  inherited Create(AName);
  if ARadius <= 0 then
    raise EInvalidShape.Create('the radius must be positive');
  FRadius := ARadius;
end;

function TCircle.Area: Double;
begin
  Result := Pi * Power(FRadius, 2);
end;

function TCircle.Perimeter: Double;
begin
  Result := 2 * Pi * FRadius;
end;

function TCircle.Kind: TShapeKind;
begin
  Result := skCircle;
end;

constructor TRectangle.Create(const AName: string; AWidth, AHeight: Double);
begin
  inherited Create(AName);
  FWidth := AWidth;
  FHeight := AHeight;
end;

function TRectangle.Area: Double;
begin
  Result := FWidth * FHeight;
end;

function TRectangle.Perimeter: Double;
begin
  Result := 2 * (FWidth + FHeight);
end;

function TRectangle.Kind: TShapeKind;
begin
  Result := skRectangle;
end;

constructor TTriangle.Create(const AName: string; A, B, C: Double);
begin
  inherited Create(AName);
  if not IsTriangle(A, B, C) then
    raise EInvalidShape.Create('these sides make no triangle');
  FA := A;
  FB := B;
  FC := C;
end;

function TTriangle.Area: Double;
begin
  Result := HeronArea(FA, FB, FC);
end;

function TTriangle.Perimeter: Double;
begin
  Result := FA + FB + FC;
end;

function TTriangle.Kind: TShapeKind;
begin
  Result := skTriangle;
end;

constructor TShapeList.Create;
begin
  inherited Create;
  FItems := TList.Create;
end;

destructor TShapeList.Destroy;
var
  I: Integer;
begin
  for I := 0 to FItems.Count - 1 do
    TShape(FItems[I]).Free;
  FItems.Free;
  inherited Destroy;
end;

function TShapeList.GetCount: Integer;
begin
  Result := FItems.Count;
end;

function TShapeList.GetShape(Index: Integer): TShape;
begin
  Result := TShape(FItems[Index]);
end;

procedure TShapeList.Add(Shape: TShape);
begin
  FItems.Add(Shape);
end;

{ Largest area first. }
procedure TShapeList.SortByArea;

  procedure QuickSort(Lo, Hi: Integer);
  var
    I, J: Integer;
    Pivot: Double;
  begin
    I := Lo;
    J := Hi;
    Pivot := GetShape((Lo + Hi) div 2).Area;
    repeat
      while GetShape(I).Area > Pivot do
        Inc(I);
      while GetShape(J).Area < Pivot do
        Dec(J);
      if I <= J then
      begin
        FItems.Exchange(I, J);
        Inc(I);
        Dec(J);
      end;
    until I > J;
    if Lo < J then
      QuickSort(Lo, J);
    if I < Hi then
      QuickSort(I, Hi);
  end;

begin
  if FItems.Count > 1 then
    QuickSort(0, FItems.Count - 1);
end;

function TShapeList.TotalArea: Double;
var
  I: Integer;
begin
  Result := 0;
  for I := 0 to FItems.Count - 1 do
    Result := Result + GetShape(I).Area;
end;

function MakeShape(const Spec: TShapeSpec): TShape;
begin
  case Spec.Kind of
    skCircle:
      Result := TCircle.Create(Spec.Name, Spec.Radius);
    skRectangle:
      Result := TRectangle.Create(Spec.Name, Spec.Width, Spec.Height);
  else
    Result := TTriangle.Create(Spec.Name, Spec.SideA, Spec.SideB, Spec.SideC);
  end;
end;

initialization
  ShapesAlive := 0;
  KindNames[skCircle] := 'circle';
  KindNames[skRectangle] := 'rectangle';
  KindNames[skTriangle] := 'triangle';
end.
