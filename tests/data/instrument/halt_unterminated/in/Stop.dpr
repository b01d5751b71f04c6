program Stop;

uses QVCPU32;

begin
  Writeln('stop');
  Halt
end.
