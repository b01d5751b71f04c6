unit Calc;

interface

function Sum(A, B: Integer): Integer;

implementation

{ The comment and the conditional below shift the prepared
  copy's lines against these. }
{$IFDEF NEVER}
const Unused = 1;
{$ENDIF}
function Sum(A, B: Integer): Integer;
begin
  Result := A +;
end;

end.
