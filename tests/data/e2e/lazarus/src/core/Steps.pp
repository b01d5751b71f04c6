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
{$IFDEF FPC_DELPHI}
  { a unit without a mode of its own is compiled in the project's, ObjFPC here }
  Step := Step + '?';
{$ENDIF}
end;

end.
