unit Tally;

interface

type
  TTally = class
  private
    FValues: array[1..20] of Longint;
    FCount: Integer;
    FStep: Integer;
    function Check(Value: Longint): Boolean;
  public
    constructor Create(AStep: Integer);
    destructor Destroy; override;
    procedure Add(Value: Longint);
    procedure Reset;
    function Sum: Longint;
  end;

var
  StartValue: Integer;

implementation

constructor TTally.Create(AStep: Integer);
begin
  inherited Create;
  FStep := AStep;
end;

destructor TTally.Destroy;
begin
  FCount := 0;
  inherited Destroy;
end;

function TTally.Check(Value: Longint): Boolean;
begin
  Result := Value mod FStep <> 0;
end;

procedure TTally.Add(Value: Longint);
begin
  if Check(Value) then
  begin
    Inc(FCount);
    FValues[FCount] := Value;
  end;
end;

procedure TTally.Reset;
begin
  FCount := 0;
end;

function TTally.Sum: Longint;
var
  I: Integer;

  function Weighted(Value: Longint): Longint;
  begin
    Result := Value * FStep;
  end;

begin
  Result := 0;
  for I := 1 to FCount do
    Result := Result + Weighted(FValues[I]);
end;

initialization
  begin
    StartValue := 7;
  end;
end.
