program Inventory;

{$mode objfpc}{$H+}
{$modeswitch advancedrecords}
{$modeswitch typehelpers}

uses
  SysUtils, Stacks;

type
  TIntHelper = type helper for Integer
    function Doubled: Integer;
    function IsEven: Boolean;
  end;

  TStringHelperEx = type helper(TStringHelper) for AnsiString
    function Shouted: AnsiString;
  end;

  TMoney = record
  private
    FCents: Int64;
  public
    class var Created: Integer;
    class function Make(ACents: Int64): TMoney; static;
    class operator +(const A, B: TMoney): TMoney;
    class operator =(const A, B: TMoney): Boolean;
    function ToString: AnsiString;
    property Cents: Int64 read FCents;
  end;

  TMoneyHelper = record helper for TMoney
    function Half: TMoney;
  end;

  TCounter = class
  private
    class var FCount: Integer;
    class function GetCount: Integer; static;
  public
    class property Count: Integer read GetCount;
    class procedure Bump;
    constructor Create;
  end;

  TVec = record
    X, Y: Integer;
  end;

  generic TPair<TKey, TValue> = record
    Key: TKey;
    Value: TValue;
    procedure Init(const AKey: TKey; const AValue: TValue);
  end;

  TNamedCount = specialize TPair<AnsiString, Integer>;

operator + (const A, B: TVec) R: TVec;
begin
  R.X := A.X + B.X;
  R.Y := A.Y + B.Y;
end;

operator := (K: Integer) R: TVec;
begin
  R.X := K;
  R.Y := -K;
end;

operator * (const A: TVec; K: Integer): TVec;
begin
  Result.X := A.X * K;
  Result.Y := A.Y * K;
end;

function TIntHelper.Doubled: Integer;
begin
  Result := Self * 2;
end;

function TIntHelper.IsEven: Boolean;
begin
  Result := Self mod 2 = 0;
end;

function TStringHelperEx.Shouted: AnsiString;
begin
  Result := UpperCase(Self) + '!';
end;

class function TMoney.Make(ACents: Int64): TMoney;
begin
  Result.FCents := ACents;
  Inc(Created);
end;

class operator TMoney.+(const A, B: TMoney): TMoney;
begin
  Result := TMoney.Make(A.FCents + B.FCents);
end;

class operator TMoney.=(const A, B: TMoney): Boolean;
begin
  Result := A.FCents = B.FCents;
end;

function TMoney.ToString: AnsiString;
begin
  Result := Format('%d.%.2d', [FCents div 100, FCents mod 100]);
end;

function TMoneyHelper.Half: TMoney;
begin
  Result := TMoney.Make(Cents div 2);
end;

class function TCounter.GetCount: Integer;
begin
  Result := FCount;
end;

class procedure TCounter.Bump;
begin
  Inc(FCount);
end;

constructor TCounter.Create;
begin
  inherited Create;
  Bump;
end;

procedure TPair.Init(const AKey: TKey; const AValue: TValue);
begin
  Key := AKey;
  Value := AValue;
end;

generic function Largest<T>(const A, B: T): T;
begin
  if A > B then Result := A else Result := B;
end;

function SumAll(const Values: array of Integer): Integer;
var
  I: Integer;

  function Clamp(V: Integer): Integer;
  begin
    if V < 0 then Clamp := 0 else Clamp := V;
  end;

begin
  Result := 0;
  for I := Low(Values) to High(Values) do
    Result := Result + Clamp(Values[I]);
end;

var
  A, B: TMoney;
  V: TVec;
  P: TNamedCount;
  S: specialize TStack<Integer>;
  C: TCounter;
  I, N: Integer;
  W: AnsiString;
begin
  N := 21;
  W := 'fpc';
  Writeln(N.Doubled, ' ', N.IsEven, ' ', W.Shouted);
  A := TMoney.Make(1250);
  B := TMoney.Make(375);
  Writeln((A + B).ToString, ' ', A = B, ' ', A.Half.ToString, ' ', TMoney.Created);
  V.X := 1; V.Y := 2;
  V := (V + V) * 3;
  Writeln(V.X, ',', V.Y);
  V := 5;
  Writeln(V.X, ',', V.Y);
  P.Init('apples', 12);
  Writeln(P.Key, '=', P.Value);
  Writeln(specialize Largest<Integer>(4, 9), ' ', specialize Largest<AnsiString>('pear', 'fig'));
  S := specialize TStack<Integer>.Create;
  try
    for I := 1 to 5 do S.Push(I * I);
    Writeln(S.Count, ' ', S.Pop, ' ', S.Peek);
  finally
    S.Free;
  end;
  for I := 1 to 3 do begin
    C := TCounter.Create;
    C.Free;
  end;
  Writeln(TCounter.Count, ' ', SumAll([3, -4, 5]));
end.
