unit Shelf;

interface

function Stock(N: Integer): Integer;

implementation

function Stock(N: Integer): Integer;
begin
  Result := N * 21;
end;

end.
