unit Steps;

interface

function Step(I: Integer): string;

implementation

{$I steps.inc}

function Step(I: Integer): string;
begin
{$IFDEF LOUD}
  Step := Prefix + Chr(Ord('0') + I);
{$ELSE}
  Step := Chr(Ord('0') + I);
{$ENDIF}
end;

end.
