program Greeter;

uses
  Words in 'Words.pas';

begin
  Writeln(Greeting('world'));
  Writeln(Shout('quiet'));
end.
