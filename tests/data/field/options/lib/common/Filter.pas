unit Filter;

interface

procedure Accept(V: Integer);
function Smoothed(V: Integer): Integer;
function Mean: Double;

implementation

var
  Sum, Count, Last: Integer;

procedure Accept(V: Integer);
begin
  Inc(Sum, V);
  Inc(Count);
end;

function Smoothed(V: Integer): Integer;
begin
  if Count = 0 then Result := V else Result := (V + Last) div 2;
  Last := V;
end;

function Mean: Double;
begin
  if Count = 0 then Result := 0 else Result := Sum / Count;
end;

end.
