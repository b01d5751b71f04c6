program CaseHalt;

uses QVCPU32, SysUtils;

procedure Check(N: Integer);
begin
  case N of 1: Halt(7); end;
  case N of
    2: Writeln('two');
  else
    if N > 5 then Halt(N)
  end;
  Writeln('checked ', N);
end;

begin
  Check(StrToIntDef(ParamStr(1), 0));
  if ParamStr(1) = '4' then
    Halt
end.
