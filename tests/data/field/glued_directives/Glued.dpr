program Glued;
{$APPTYPE CONSOLE}
type
  TShow = procedure {$R-}(N: Integer);
  IValue = {$R-}interface
    function Get: Integer;
  end;
  TValue = class(TInterfacedObject, IValue)
    function Get: Integer;
  end;

var
  G1: Integer;

function TValue.Get: Integer;
begin
  Result := 7;
end;

procedure Nest;
begin {$R-} begin end end;

procedure SetG;
begin {$IFDEF NEVER}{$ENDIF}{$R-}G1 := 1 end;

procedure {$R+}Show(N: Integer);
begin
  WriteLn(N);
end;

var
  P: TShow;
  V: IValue;
begin
  Nest; SetG; P := Show; V := TValue.Create;
  Writeln(0); {$R-}try Writeln(1); finally Writeln(2); end;
  Show(G1); {$R-}begin P(3) end;
  Show(4); {$R+}case G1 of 1: Show(V.Get); end;
  (*$IFDEF FPC*)if G1 = 1 then Halt(4);(*$ENDIF*)
  Show(6);
end.
