program Cubes;

uses
  Tiny in 'Tiny.pas';

begin
  Writeln(Cube(3));
end.
