unit Unit2;

interface

function Twice(N: Integer): Integer;

implementation

function Twice(N: Integer): Integer;

  function Add(A, B: Integer): Integer;
  begin
    Add := A + B;
  end;

begin
  Result := Add(N, N);
end;

end.
