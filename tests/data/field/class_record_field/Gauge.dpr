program Gauge;

type
  TGauge = class
  private
    FLimits: record
      Min, Max: Integer;
    end;
    FValue: Integer;
  public
    constructor Create(AMin, AMax: Integer);
    procedure SetValue(V: Integer);
    function Percent: Integer;
  end;

constructor TGauge.Create(AMin, AMax: Integer);
begin
  inherited Create;
  FLimits.Min := AMin;
  FLimits.Max := AMax;
end;

procedure TGauge.SetValue(V: Integer);
begin
  if V < FLimits.Min then V := FLimits.Min;
  if V > FLimits.Max then V := FLimits.Max;
  FValue := V;
end;

function TGauge.Percent: Integer;
begin
  Percent := (FValue - FLimits.Min) * 100 div (FLimits.Max - FLimits.Min);
end;

var
  G: TGauge;
begin
  G := TGauge.Create(10, 60);
  G.SetValue(35);
  Writeln(G.Percent, '%');
  G.SetValue(99);
  Writeln(G.Percent, '%');
  G.Free;
end.
