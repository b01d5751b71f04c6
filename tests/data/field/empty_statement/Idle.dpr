program Idle;

{ Blocks whose last statement is empty: a loop without a body, a branch without one. }

var
  Busy: Boolean;
  Calls: Integer;

function Poll: Boolean;
begin
  Inc(Calls);
  Poll := Calls < 3;
end;

procedure Wait;
begin
  while Poll do
end;

procedure Check(X: Integer);
begin
  Writeln('check ', X);
  if X > 1 then
  else
end;

begin
  Wait;
  Check(1); Check(2);
  Writeln('calls ', Calls);
  Busy := False;
  while Busy do end.
