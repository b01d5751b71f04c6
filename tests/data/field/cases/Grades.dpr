program Grades;

uses SysUtils;

type
  TLevel = (lNone, lLow, lMid, lHigh);

function Grade(Score: Integer): Char;
begin
  case Score of
    90..100: Result := 'A';
    80..89: Result := 'B';
    70..79:
      Result := 'C';
    60, 61, 62..69: begin
      Result := 'D';
    end;
  else
    Result := 'F';
  end;
end;

function Level(C: Char): TLevel;
begin
  case UpCase(C) of 'A', 'B': Level := lHigh; 'C': Level := lMid; 'D': Level := lLow; else Level := lNone; end;
end;

procedure Explain(Score: Integer);
var
  G: Char;
begin
  G := Grade(Score);
  case Level(G) of
    lHigh:
      case G of
        'A': Writeln(Score, ': excellent');
        'B': Writeln(Score, ': good');
      end;
    lMid, lLow:
      begin
        if G = 'C' then Writeln(Score, ': fair') else Writeln(Score, ': pass');
      end;
  else
    begin
      Writeln(Score, ': fail');
    end
  end;
end;

const
  Scores: array[0..6] of Integer = (95, 83, 71, 64, 12, 100, 60);
var
  I: Integer;
begin
  for I := Low(Scores) to High(Scores) do Explain(Scores[I]);
  case Length(Scores) of
    7: Writeln('seven');
  end
end.
