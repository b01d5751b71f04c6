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
    Total := Total + K;
  end;

  function Square(K: Integer): Integer;
  begin
    Result := K * K;
  end;

begin
  Total := 0;
  Add(Square(N));
  Result := Total;
end;

end.
