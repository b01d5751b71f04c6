library Calc;

uses
  CalcCore in 'CalcCore.pas';

function Triangle(N: Integer): Integer; stdcall;
begin
  Result := TriangleOf(N);
end;

exports
  Triangle;

begin
end.
