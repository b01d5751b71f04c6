unit UnitN;

interface

uses QVCPU32;

function Outer(N: Integer): Integer;

implementation

function Outer(N: Integer): Integer;
var
Total: Integer;

procedure Add(K: Integer);
begin
try; Profiler.EnterProc(0);
Total := Total + K;
finally; Profiler.ExitProc(0); end;
end
;

function Square(K: Integer): Integer;
begin
try; Profiler.EnterProc(1);
Result := K * K;
finally; Profiler.ExitProc(1); end;
end
;

begin
try; Profiler.EnterProc(2);
Total := 0;
Add(Square(N));
Result := Total;
finally; Profiler.ExitProc(2); end;
end
;

end.
