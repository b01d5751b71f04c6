library Lib;

uses QVCPU32;

function Twice(X: Integer): Integer; cdecl;
begin
  Result := 2 * X;
end;

exports
  Twice;

begin
end.
