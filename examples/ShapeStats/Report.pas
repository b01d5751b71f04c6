unit Report;

{ The report window. Report.dfm lays it out for the Windows build; this console build
  writes the same lines to standard output. }

interface

uses
  SysUtils, Geometry, Shapes;

type
  TReportForm = class
  private
    FLineCount: Integer;
    procedure AddLine(const Text: string);
  public
    constructor Create;
    destructor Destroy; override;
    procedure ShowShapes(List: TShapeList);
    procedure ShowSummary(List: TShapeList);
    property LineCount: Integer read FLineCount;
  end;

implementation

constructor TReportForm.Create;
begin
  inherited Create;
  FLineCount := 0;
  AddLine('Shape statistics');
end;

destructor TReportForm.Destroy;
begin
  AddLine(IntToStr(FLineCount + 1) + ' lines.');
  inherited Destroy;
end;

procedure TReportForm.AddLine(const Text: string);
begin
  Writeln(Text);
  Inc(FLineCount);
end;

procedure TReportForm.ShowShapes(List: TShapeList);
var
  I: Integer;
  Shape: TShape;

  function Column(const Text: string; Width: Integer): string;
  begin
    Result := Text;
    while Length(Result) < Width do
      Result := Result + ' ';
  end;

  function SizeClass(Area: Double): string;
  begin
    case Trunc(Area) of
      0..9:
        Result := 'small';
      10..99:
        Result := 'medium';
    else
      Result := 'large';
    end;
  end;

begin
  for I := 0 to List.Count - 1 do
  begin
    Shape := List[I];
    AddLine(Column(Shape.Name, 16) + Column(KindNames[Shape.Kind], 11) +
      Column(Rounded(Shape.Area), 10) + SizeClass(Shape.Area));
{$IFDEF DETAILED}
    AddLine('    perimeter ' + Rounded(Shape.Perimeter));
    if Shape is TCircle then
      AddLine('    estimated area ' +
        Rounded(EstimateCircleArea(TCircle(Shape).Radius, EstimateSamples)));
{$ENDIF}
  end;
end;

procedure TReportForm.ShowSummary(List: TShapeList);
begin
  AddLine(IntToStr(List.Count) + ' shapes, total area ' + Rounded(List.TotalArea));
end;

end.
