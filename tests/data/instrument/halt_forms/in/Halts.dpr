program Halts;

uses QVCPU32, SysUtils;

var
  Failed: Boolean;
  Code: Integer;

procedure Check(N: Integer);
begin
  if N > 100 then
    Halt;
  Halt(1);
end;

begin
  Code := StrToIntDef(ParamStr(1), 0);
  Failed := Code = 1;
  Writeln('checking ', Code);
  if Code > 2 then Check(Code);
  if Failed then Halt;
  if Code = 2 then
    Halt
    (2);
  Writeln('done');
end.
