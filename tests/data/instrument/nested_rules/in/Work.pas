unit Work;

interface

uses QVCPU32;

type
  TWorker = class
    procedure Run;
  end;

procedure Later;
procedure Sooner;

implementation

procedure Sooner;
begin
  Writeln('sooner');
end;

procedure TWorker.Run;

  procedure Step;
  begin
    Writeln('step');
  end;

begin
  Step;
  Sooner;
end;

procedure Later;

  procedure Step;
  begin
    Writeln('later step');
  end;

begin
  Step;
end;

end.
