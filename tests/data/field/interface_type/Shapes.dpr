program Shapes;

uses
  Kinds in 'Kinds.pas';

begin
  Writeln(Area(3, 4));
end.
