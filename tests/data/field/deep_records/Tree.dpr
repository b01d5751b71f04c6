program Tree;

type
  TNodeInfo = record
    Key: Integer;
    Stats: record
      Visits: Integer;
      Range: record
        Low, High: Integer;
      end;
    end;
  end;

procedure Visit(var N: TNodeInfo);
begin
  Inc(N.Stats.Visits);
  if N.Key < N.Stats.Range.Low then N.Stats.Range.Low := N.Key;
end;

var
  N: TNodeInfo;
begin
  N.Key := 3;
  N.Stats.Visits := 0;
  N.Stats.Range.Low := 10;
  Visit(N);
  Writeln(N.Stats.Visits, ' ', N.Stats.Range.Low);
end.
