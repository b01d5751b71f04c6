program Exits;

uses QVCPU32, SysUtils;

procedure Check(N: Integer);
begin
  if (N > 50) and (N < 60) then Halt(4);
  case N of
    2..9: Halt(N);
    10: Writeln('ten');
    11: if N = 0 then Writeln('zero')
        else Halt(5);
  else
    Halt(3);
  end;
end;

begin
  Check(StrToIntDef(ParamStr(1), 10));
  Writeln('done');
end.
