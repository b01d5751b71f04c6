unit Shapes;
{ Every Mark call names the line it stands on, so that the
  test can tell where a prepared line came from. }
interface

procedure Run;

implementation

procedure Mark(N: Integer);
begin
  Write(N, ' ');
end;

(* A routine the
   conditional leaves out. *)
{$IFDEF NEVER}
procedure Gone; begin Mark(18); end;
{$ELSE}
procedure Kept; begin Mark(20); { inline } Mark(20) end;
{$ENDIF}

procedure Run;
var I: Integer;
begin
  for I := 1 to 2 do begin Mark(26); end;
  {$I parts.inc}
  Kept; // the kept one
  if I > 0 then Mark(29)
  else
    Mark(31);
  Writeln;
end;

procedure Twins;
begin
{$IFDEF NEVER}
  Writeln('twin');
{$ELSE}
  Writeln('twin');
{$ENDIF}
end;

end.
