program DelphiMode;
{$mode delphi}
{$apptype console}

uses
  Texts;

function Twice(const S: string): string;
begin
  Result := S + S;
end;

begin
  WriteLn('delphi ', Length(Twice(ModeText)), ' ', Length(LongText));
end.
