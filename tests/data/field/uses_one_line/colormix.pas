unit ColorMix; interface uses SysUtils;

type TColorRec = record R, G, B: Byte; end;

function MakeColor(R, G, B: Byte): TColorRec;
function Mix(const A, B: TColorRec): TColorRec;
function ColorText(const C: TColorRec): string;

implementation uses PaintPot;

function MakeColor(R, G, B: Byte): TColorRec;
begin Result.R := R; Result.G := G; Result.B := B; end;

function Mix(const A, B: TColorRec): TColorRec;
begin
  Result := MakeColor((A.R + B.R) div 2, (A.G + B.G) div 2, (A.B + B.B) div 2); UsePot;
end;

function ColorText(const C: TColorRec): string;
begin
  Result := Format('#%.2x%.2x%.2x', [C.R, C.G, C.B]);
end;

end.
