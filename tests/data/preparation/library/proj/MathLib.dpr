library MathLib;

uses
  Calc;

function Square(X: Integer): Integer; stdcall;
begin
  Result := Times(X, X);
end;

exports
  Square;

begin
end.
