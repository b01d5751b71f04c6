program Figures;

type
  PFigure = ^TFigure;
  TFigure = object
    X, Y: Integer;
    constructor Init(AX, AY: Integer);
    destructor Done; virtual;
    function Name: string; virtual;
    procedure Show;
  end;

  PBox = ^TBox;
  TBox = object(TFigure)
    W, H: Integer;
    constructor Init(AX, AY, AW, AH: Integer);
    function Name: string; virtual;
    function Area: Integer;
  end;

  TCube=object(TBox)
    D: Integer;
    function Name: string; virtual;
  end;

  TCounter = object
    N: Integer;
    procedure Tick;
  end;

var
  Ticks: TCounter;

constructor TFigure.Init(AX, AY: Integer);
begin
  X := AX;
  Y := AY;
end;

destructor TFigure.Done;
begin
  Ticks.Tick;
end;

function TFigure.Name: string;
begin
  Name := 'figure';
end;

procedure TFigure.Show;
begin
  Writeln(Name, ' at ', X, ',', Y);
end;

constructor TBox.Init(AX, AY, AW, AH: Integer);
begin
  inherited Init(AX, AY);
  W := AW; H := AH;
end;

function TBox.Name: string;
begin
  Name := 'box ' + Chr(Ord('0') + Area);
end;

function TBox.Area: Integer;
begin
  Area := W * H;
end;

function TCube.Name: string;
begin
  Name := 'cube';
end;

procedure TCounter.Tick;
begin
  Inc(N);
end;

var
  F: PFigure;
  B: TBox;
  C: TCube;
begin
  Ticks.N := 0;
  F := New(PBox, Init(1, 2, 2, 3));
  F^.Show;
  Dispose(F, Done);
  F := New(PFigure, Init(0, 0));
  F^.Show;
  Dispose(F, Done);
  B.Init(3, 4, 1, 1);
  B.Show;
  C.Init(5, 6, 2, 2);
  C.D := 2;
  C.Show;
  Writeln('ticks ', Ticks.N);
end.
