program Prog;

uses QVCPU32, Work;

procedure Outer;

  procedure Inner;

    procedure Deep;
    begin
      Writeln('deep');
    end;

  begin
    Deep;
  end;

  procedure Inner2;
  begin
    Writeln('inner2');
  end;

begin
  Inner;
  Inner2;
end;

procedure Inner;
begin
  Writeln('top-level inner');
end;

begin
  Outer;
  Inner;
  Later;
  TWorker.Create.Run;
end.
