program ShapeStats;

{$APPTYPE CONSOLE}

uses
  SysUtils,
  Geometry,
  Shapes in 'Shapes.pas',
  Report in 'Report.pas' {ReportForm};

const
  SpecCount = 7;
  Specs: array[1..SpecCount] of TShapeSpec = (
    (Name: 'unit circle'; Kind: skCircle; Radius: 1.0),
    (Name: 'table top'; Kind: skRectangle; Width: 1.6; Height: 0.9),
    (Name: 'garden'; Kind: skRectangle; Width: 12.0; Height: 8.5),
    (Name: 'sail'; Kind: skTriangle; SideA: 3.0; SideB: 4.0; SideC: 5.0),
    (Name: 'pond'; Kind: skCircle; Radius: 3.5),
    (Name: 'broken'; Kind: skTriangle; SideA: 1.0; SideB: 2.0; SideC: 8.0),
    (Name: 'dot'; Kind: skCircle; Radius: 0.0));

var
  List: TShapeList;
  ReportForm: TReportForm;
  I: Integer;

begin
  List := TShapeList.Create;
  try
    for I := 1 to SpecCount do
      try
        List.Add(MakeShape(Specs[I]));
      except
        on E: EInvalidShape do
          Writeln('Skipped ', Specs[I].Name, ': ', E.Message);
      end;
    if List.Count = 0 then
    begin
      Writeln('Nothing to measure.');
      Halt(1);
    end;
    List.SortByArea;
    ReportForm := TReportForm.Create;
    try
      ReportForm.ShowShapes(List);
      ReportForm.ShowSummary(List);
    finally
      ReportForm.Free;
    end;
  finally
    List.Free;
  end;
  if ShapesAlive <> 0 then
    Writeln('Leaked shapes: ', ShapesAlive);
end.
