program Throw;

{ Exceptions leave Thrower, Middle and Top three times; Middle also catches one of its
  own. With the parameter "stray", an ExitProc that matches no EnterProc follows. }

uses
  SysUtils, QVCPU32;

procedure Leaf;
begin
try; Profiler.EnterProc(4);
finally; Profiler.ExitProc(4); end;
end;

procedure Thrower(Depth: Integer);
begin
try; Profiler.EnterProc(2);
  if Depth > 0 then
    Thrower(Depth - 1)
  else
    raise Exception.Create('thrown');
finally; Profiler.ExitProc(2); end;
end;

procedure Middle;
begin
try; Profiler.EnterProc(1);
  try
    Thrower(0);
  except
    Leaf;
  end;
  Thrower(2);
finally; Profiler.ExitProc(1); end;
end;

procedure Top;
begin
try; Profiler.EnterProc(0);
  Middle;
  Writeln('not reached');
finally; Profiler.ExitProc(0); end;
end;

procedure After;
begin
try; Profiler.EnterProc(3);
  Leaf;
finally; Profiler.ExitProc(3); end;
end;

var
  I: Integer;

begin
try

  for I := 1 to 3 do
    try
      Top;
    except
      on E: Exception do
        Writeln('caught ', E.Message);
    end;
  After;
  if ParamStr(1) = 'stray' then
    Profiler.ExitProc(3);
  Writeln('done');

finally

  Profiler.DumpResults('results.txt', 0, False, True);
end;
end.
