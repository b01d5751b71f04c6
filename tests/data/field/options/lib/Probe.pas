unit Probe;

interface

procedure Feed(const Values: array of Integer);
function Peak: Integer;

implementation

uses Filter;

{$I guard.inc}
{$I guard.inc}

var
  Highest: Integer;

procedure Feed(const Values: array of Integer);
var
  I: Integer;
begin
  for I := Low(Values) to High(Values) do
  begin
    {$IFDEF SMOOTH}
    Accept(Smoothed(Values[I]));
    {$ELSE}
    Accept(Values[I]);
    {$ENDIF}
    if (Values[I] > Highest) and (Values[I] > Threshold) then Highest := Values[I];
  end;
end;

function Peak: Integer;
begin
  Result := Highest;
end;

end.
