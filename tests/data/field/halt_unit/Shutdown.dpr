program Shutdown;

uses
  Sysutils,
  Closer in 'Closer.pas';

begin
  Writeln('starting');
  try
    Work(2);
    Work(7);
  finally
    Writeln('finally of the main block');
  end;
end.
