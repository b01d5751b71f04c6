program Weekdays;

type
  TDay = (Mon, Tue, Wed, Thu, Fri, Sat, Sun);
  TDays = set of TDay;
  TSchedule = record
    Owner: string;
    Days: TDays;
    Hours: array[TDay] of Integer;
  end;

const
  DayNames: array[TDay] of string[3] = ('Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat', 'Sun');
  Weekend: TDays = [Sat, Sun];

var
  S: TSchedule;

procedure Plan(var Sch: TSchedule);
var
  D: TDay;
begin
  with Sch do
  begin
    Owner := 'Ana';
    Days := [Mon..Fri] - [Wed];
    for D := Low(TDay) to High(TDay) do
      if D in Days then Hours[D] := 8 else Hours[D] := 0;
    Include(Days, Sat); Hours[Sat] := 4;
  end;
end;

function Total(const Sch: TSchedule): Integer;
var
  D: TDay;
begin
  Result := 0;
  with Sch do for D := Mon to Sun do Inc(Result, Hours[D]);
end;

var
  D: TDay;
begin
  Plan(S);
  with S do
  begin
    Write(Owner, ':');
    for D := Mon to Sun do if D in Days then Write(' ', DayNames[D]);
    Writeln;
  end;
  Writeln('total ', Total(S), ', weekend work ', (S.Days * Weekend) <> []);
end.
