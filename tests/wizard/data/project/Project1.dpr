program Project1;

uses
  Unit1 in 'Unit1.pas';

begin
  Greet('profile');
end.
