program Vectors;

{ Records with methods. }

type
  TVec = record
  private
    FX, FY: Integer;
  public
    constructor Create(AX, AY: Integer);
    function Length2: Integer;
    procedure Scale(Factor: Integer);
    class function Zero: TVec; static;
    class operator Add(const A, B: TVec): TVec;
    property X: Integer read FX;
  end;

  TPoint3 = packed record
    X, Y, Z: Integer;
    function Sum: Integer;
  end;

constructor TVec.Create(AX, AY: Integer);
begin
  FX := AX;
  FY := AY;
end;

function TVec.Length2: Integer;
begin
  Result := FX * FX + FY * FY;
end;

procedure TVec.Scale(Factor: Integer);
begin
  FX := FX * Factor;
  FY := FY * Factor;
end;

class function TVec.Zero: TVec;
begin
  Result := TVec.Create(0, 0);
end;

class operator TVec.Add(const A, B: TVec): TVec;
begin
  Result := TVec.Create(A.FX + B.FX, A.FY + B.FY);
end;

function TPoint3.Sum: Integer;
begin
  Result := X + Y + Z;
end;

var
  V, W: TVec;
  P: TPoint3;
begin
  V := TVec.Create(3, 4);
  Writeln(V.Length2);
  V.Scale(2);
  W := V + TVec.Zero + TVec.Create(1, 1);
  Writeln(W.X, ' ', W.Length2);
  P.X := 1; P.Y := 2; P.Z := 3;
  Writeln(P.Sum);
end.
