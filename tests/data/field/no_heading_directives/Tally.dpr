{$MODE DELPHI}
{$H+} {$APPTYPE CONSOLE}
{ No heading and no uses clause: the mode switch must stay in front of the inserted one. }

var
  Count: Integer;

procedure Bump(By: Integer);
begin
  Count := Count + By;
end;

begin
  Bump(2); Bump(3);
  Writeln('count ', Count);
end.
