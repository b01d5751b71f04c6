program Shapes;

type
  TKind = (kCircle, kRect, kTriangle);
  TPoint=record X, Y: Integer; end;
  TSize = record
    Width,
    Height: Integer;
  END;

  TShape = record
    Origin: TPoint;
    Tag: string[8];
    case Kind: TKind of
      kCircle: (Radius: Integer);
      kRect: (Size: TSize);
      kTriangle: (A, B, C: Integer);
  end;

  TRecordInfo = record
    Count: Integer;
    Last: record
      Kind: TKind;
      Depth: Integer;
    end;
    Total: Longint;
  end;

  PShape = ^TShape;
  TShapes = array[1..4] of TShape;

  TPacked = packed record
    Flag: Boolean;
    case Integer of
      0: (AsInt: Longint);
      1: (Lo, Hi: Word);
  end;

const
  Home: TPoint = (X: 1; Y: 2);
  KindNames: array[TKind] of string = ('circle', 'rect', 'triangle');

var
  Info: TRecordInfo;

function Area(const S: TShape): Longint;
begin
  case S.Kind of
    kCircle: Area := 3 * S.Radius * S.Radius;
    kRect: Area := S.Size.Width * S.Size.Height;
  else
    Area := (S.A * S.B) div 2;
  end;
end;

procedure Track(const S: TShape);
var
  pRecord: PShape;
begin
  New(pRecord);
  pRecord^ := S;
  Inc(Info.Count);
  Info.Last.Kind := pRecord^.Kind;
  Info.Last.Depth := Info.Count * 10;
  Info.Total := Info.Total + Area(pRecord^);
  Dispose(pRecord);
end;

procedure Fill(var All: TShapes);
begin
  with All[1] do begin Origin := Home; Tag := 'c'; Kind := kCircle; Radius := 2; end;
  with All[2] do
  begin
    Origin.X := 5; Origin.Y := 5; Tag := 'r'; Kind := kRect;
    Size.Width := 3; Size.Height := 4;
  end;
  All[3].Kind := kTriangle; All[3].A := 6; All[3].B := 4; All[3].C := 0; All[3].Tag := 't';
  All[4] := All[2]; All[4].Size.Width := 10;
end;

var
  All: TShapes;
  P: TPacked;
  I: Integer;
begin
  FillChar(Info, SizeOf(Info), 0);
  Fill(All);
  for I := 1 to 4 do
  begin
    Track(All[I]);
    Writeln(All[I].Tag, ' ', KindNames[All[I].Kind], ' at ', All[I].Origin.X, ',', All[I].Origin.Y,
      ' area ', Area(All[I]));
  end;
  Writeln('count ', Info.Count, ' last ', KindNames[Info.Last.Kind], ' depth ', Info.Last.Depth,
    ' total ', Info.Total);
  P.Flag := True;
  P.AsInt := $00020001;
  Writeln('packed ', P.Lo, ' ', P.Hi);
end.
