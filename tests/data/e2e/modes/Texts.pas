unit Texts;

{ No mode of its own: it is compiled in the mode the command line gives, and a
  string is short in the compiler's default mode. }

interface

function ModeText: string;
function LongText: AnsiString;

implementation

function ModeText: string;
begin
  ModeText := StringOfChar('m', 300);
end;

function LongText: AnsiString;
begin
  LongText := StringOfChar('x', 400);
end;

end.
