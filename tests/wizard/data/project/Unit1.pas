unit Unit1;

interface

procedure Greet(const Name: string);

implementation

function Twice(N: Integer): Integer;
begin
  Result := N * 2;
end;

procedure Greet(const Name: string);
begin
  WriteLn('Hello ', Name, ' ', Twice(21));
end;

end.
