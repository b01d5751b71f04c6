program Project1;

{ Prints a few lines, counting on the units of three places. }

uses
  SysUtils,
  Unit1 in 'Unit1.pas' {Form1},
  Unit2,
  Unit3 in 'sub\Unit3.pas';

{$IFDEF NEVER}
{$R *.RES}
{$ENDIF}

procedure Report(const S: string);
begin
  WriteLn(S);
end;

begin
  Report(Greeting);
  Report(IntToStr(Twice(21)));
  if ParamCount > 5 then Halt(3);
  Report(Shout('done'));
end.
