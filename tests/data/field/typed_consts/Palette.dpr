program Palette;

type
  TRGB = record
    R, G, B: Byte;
  end;
  TNamed = record
    Name: string[12];
    Color: TRGB;
  end;

const
  Black: TRGB = (R: 0; G: 0; B: 0);
  Colors: array[0..2] of TNamed = (
    (Name: 'red'; Color: (R: 255; G: 0; B: 0)),
    (Name: 'olive'; Color: (R: 128; G: 128; B: 0)),
    (Name: 'teal'; Color: (R: 0; G: 128; B: 128))
  );
  Weights: array[1..3] of Integer = (299, 587, 114);
  Letters: set of Char = ['a'..'f', 'x'];

function Brightness(const C: TRGB): Integer;
begin
  Brightness := (C.R * Weights[1] + C.G * Weights[2] + C.B * Weights[3]) div 1000;
end;

function HexDigits(const S: string): Integer;
var
  I, N: Integer;
begin
  N := 0;
  for I := 1 to Length(S) do
    if S[I] in Letters then Inc(N);
  HexDigits := N;
end;

var
  I: Integer;
begin
  for I := Low(Colors) to High(Colors) do
    Writeln(Colors[I].Name, ' ', Brightness(Colors[I].Color));
  Writeln('black ', Brightness(Black));
  Writeln('letters ', HexDigits('deadbeef-xyz'));
end.
