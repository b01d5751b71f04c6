unit Walk;

interface

function Depth(N: Integer): Integer;
function CountNodes(Levels: Integer): Longint;

implementation

function Depth(N: Integer): Integer;
begin
  if N = 0 then
    Result := 0
  else
    Result := 1 + Depth(N - 1);
end;

function CountNodes(Levels: Integer): Longint;
begin
  if Levels = 0 then
    Result := 1
  else
    Result := 1 + CountNodes(Levels - 1) + CountNodes(Levels - 1);
end;

end.
