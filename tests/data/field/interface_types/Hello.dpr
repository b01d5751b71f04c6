program Hello;

{$APPTYPE CONSOLE}

uses
  SysUtils,
  Greeters in 'Greeters.pas';

type
  ICounter = interface
    ['{0F3C2B7D-9A1E-4C55-8D2B-7E6A1F4C3B90}']
    function Next: Integer;
  end;

  TCounter = class(TInterfacedObject, ICounter)
    FCount: Integer;
    function Next: Integer;
  end;

function TCounter.Next: Integer;
begin
  Inc(FCount);
  Result := FCount;
end;

var
  G: IGreeter;
  S: IShape;
  C: ICounter;
  I: Integer;
begin
  G := MakeGreeter;
  Writeln(G.Greet('world'));
  G.SetLoud(True);
  Writeln(G.Greet('world'));
  S := TSquare.Create(3);
  Writeln(S.Area:0:1);
  C := TCounter.Create;
  for I := 1 to 3 do
    Writeln('count ', C.Next);
end.
