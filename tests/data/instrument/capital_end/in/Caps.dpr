program Caps;

uses QVCPU32;

type
  TPoint = record
    X, Y: Integer;
  END
  ;
  TShape = class
    Size: Integer;
    function Area: Integer;
  END
  ;

function TShape.Area: Integer;
begin
  Result := Size * Size;
end;

var
  P: TPoint;
  S: TShape;
begin
  P.X := 3;
  S := TShape.Create;
  S.Size := P.X;
  Writeln(S.Area);
  S.Free;
end.
