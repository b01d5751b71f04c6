program Glued;
{$APPTYPE CONSOLE}
var
  G1: Integer;

procedure Nest;
begin {$R-} begin end end;

procedure SetG;
begin {$IFDEF NEVER}{$ENDIF}{$R-}G1 := 1 end;

procedure Show(N: Integer);
begin
  WriteLn(N);
end;

begin
  Nest; SetG;
  Writeln(0); {$R-}try Writeln(1); finally Writeln(2); end;
  Show(G1); {$R-}begin Show(3) end;
  Show(4); {$R+}case G1 of 1: Show(5); end;
  (*$IFDEF FPC*)if G1 = 1 then Halt(4);(*$ENDIF*)
  Show(6);
end.
