program Main;

uses Cond;

begin
  Writeln(Describe);
end.
