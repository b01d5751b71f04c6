unit Counting;

{$mode objfpc}{$H+}

interface

function CountTo(N: Integer): string;

implementation

uses
  Steps;

function CountTo(N: Integer): string;
var
  I: Integer;
begin
  Result := '';
  for I := 1 to N do
    Result := Result + Step(I);
end;

end.
