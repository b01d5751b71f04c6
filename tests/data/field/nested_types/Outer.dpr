program Outer;

{ Declarations nested in classes and records, as later Delphi versions write them. }

type
  TOuter = class
  strict private
    FName: string;
  strict protected
    FCount: Integer;
  public
    type
      TInner = class
      private
        FValue: Integer;
      public
        constructor Create(AValue: Integer);
        function Twice: Integer;
      end;
      TPair = record
        A, B: Integer;
      end;
    const
      Limit = 3;
    var
      Pair: TPair;
    class var
      Made: Integer;
  public
    constructor Create(const AName: string);
    procedure Run;
  end;

constructor TOuter.TInner.Create(AValue: Integer);
begin
  inherited Create;
  FValue := AValue;
end;

function TOuter.TInner.Twice: Integer;
begin
  Result := 2 * FValue;
end;

constructor TOuter.Create(const AName: string);
begin
  inherited Create;
  FName := AName;
  Inc(Made);
end;

procedure TOuter.Run;
var
  I: Integer;
  Inner: TInner;
begin
  for I := 1 to Limit do
  begin
    Inner := TInner.Create(I);
    Inc(FCount, Inner.Twice);
    Inner.Free;
  end;
  Pair.A := FCount;
  Pair.B := Made;
  Writeln(FName, ': ', Pair.A, ' ', Pair.B);
end;

var
  O: TOuter;
begin
  O := TOuter.Create('outer');
  O.Run;
  O.Free;
end.
