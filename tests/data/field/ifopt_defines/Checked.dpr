program Checked;

{ Range checks are off unless switched on; a symbol defined under $IFOPT follows them. }

{$IFOPT R+}
  {$DEFINE CHECKED}
{$ENDIF}

{$RANGECHECKS ON}
{$IFOPT R+}
  {$DEFINE RANGED}
{$ELSE}
  {$DEFINE UNRANGED}
{$ENDIF}
{$R-,Q-}

{$IFDEF CHECKED}
  {$R+}
{$ENDIF}

function Narrow(N: Integer): Integer;
var
  B: Byte;
begin
  B := N;
  Narrow := B;
end;

begin
  Writeln(Narrow(300));
  {$IFDEF RANGED} Writeln('ranged'); {$ENDIF}
  {$IFDEF UNRANGED} Writeln('unranged'); {$ENDIF}
  {$IFDEF CHECKED} Writeln('checked'); {$ELSE} Writeln('unchecked'); {$ENDIF}
end.
