unit UnitDir;

interface

uses QVCPU32;

function Count(N: Integer): Integer;

implementation

{$R-}
function Count(N: Integer): Integer;
begin
  Result := 0;
  {$Q-} begin Inc(Result, N); end;
end;

end.
