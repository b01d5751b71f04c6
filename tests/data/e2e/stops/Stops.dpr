program Stops;

uses
  Work in 'Work.pas';

begin
  Writeln('start');
  Run;
  Writeln('not reached');
end.
