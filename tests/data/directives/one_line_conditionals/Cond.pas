unit Cond;

interface

function Describe: string;

implementation

uses SysUtils;

{$DEFINE FAST} {$IFDEF DEBUG} const Mode = 'debug'; {$ELSE} const Mode = 'release'; {$ENDIF}

{$I twice} function Describe: string;
var
  S: string;
begin
  S := Mode; {$IFDEF FAST} S := S + ' fast'; {$ENDIF} { a comment }
  {$IFNDEF FAST} S := S + ' slow'; {$ENDIF} S := S + ' {$IFDEF X}';
  Result := S + ' ' + IntToStr(Twice(21)); {$IFDEF DEBUG} Result := ''; {$ENDIF}
end;

end.
