{$IFDEF NEVER}
This line is no Pascal and must go.
{$ENDIF}
unit BomUnit;

interface

{$IFDEF WIN32}
function Answer: Integer;
{$ELSE}
WIN32 is not defined: this line must go.
{$ENDIF}

implementation

function Answer: Integer;
begin
  Result := 42;
end;

end.
