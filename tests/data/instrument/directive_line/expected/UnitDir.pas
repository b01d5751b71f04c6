unit UnitDir;

interface

uses QVCPU32;

function Count(N: Integer): Integer;

implementation

{$R-}
function Count(N: Integer): Integer;
begin
try; Profiler.EnterProc(0);
Result := 0;
{$Q-} begin Inc(Result, N); end;
finally; Profiler.ExitProc(0); end;
end
;

end.
