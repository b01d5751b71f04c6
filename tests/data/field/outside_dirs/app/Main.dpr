program Main;

uses
  Front in 'Front.pas',
  Shared in '..\common\Shared.pas';

begin
  Writeln(Framed(Render(3)));
end.
