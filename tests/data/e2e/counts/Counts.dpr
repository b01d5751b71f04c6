program Counts;

uses
  SysUtils,
  Tally in 'Tally.pas',
  Walk in 'Walk.pas';

procedure Report(const Title: string; Value: Longint);
begin
  Writeln(Title, ' ', Value);
end;

var
  T: TTally;
  I: Integer;

begin
  T := TTally.Create(3);
  try
    for I := 1 to 10 do
      T.Add(I);
    Report('sum', T.Sum);
  finally
    T.Free;
  end;
  Report('depth', Depth(5));
  Report('nodes', CountNodes(4));
  Report('started', StartValue);
end.
