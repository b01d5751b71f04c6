program Mixer; uses SysUtils, ColorMix, paintpot in 'PaintPot.pas';

var
  C: TColorRec;
begin
  C := Mix(MakeColor(200, 40, 0), MakeColor(0, 40, 200));
  Writeln(ColorText(C));
  Writeln(PotCount, ' pots');
end.
