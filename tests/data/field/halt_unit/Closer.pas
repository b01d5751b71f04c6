unit Closer;

interface

procedure Work(N: Integer);

implementation

procedure Stop(Code: Integer);
begin
  Writeln('stopping with ', Code);
  Halt(Code)
end;

procedure Work(N: Integer);
begin
  Writeln('work ', N);
  if N > 5 then begin Stop(N - 2); end;
end;

initialization
  Writeln('closer ready');
finalization
  Writeln('closer done');
end.
