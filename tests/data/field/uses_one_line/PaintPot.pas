unit PaintPot;
interface
procedure UsePot; function PotCount: Integer;
implementation
var Pots: Integer;
procedure UsePot; begin Inc(Pots) end;
function PotCount: Integer; begin PotCount := Pots end;
end.
