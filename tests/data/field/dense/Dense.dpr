program Dense;
uses
  SysUtils,
  {$IFDEF VER80} WinCrt, {$ENDIF}
  Classes;
{$ifdef win32}{$define WIDE}{$endif}
var Count: Integer;
procedure A; begin Inc(Count) end; procedure B; begin Inc(Count, 2); A end;
function C(X: Integer): Integer; begin if X > 0 then C := X + C(X - 1) else C := 0 end;
procedure D; var I: Integer; begin for I := 1 to 3 do begin A; B end end;
begin Count := 0; A; B; D; Writeln('count ', Count, ' c ', C(4));
  {$IFDEF WIDE} Writeln('wide'); {$ELSE NARROW} Writeln('narrow'); {$ENDIF WIDE}
end.
Notes written after the end of the program are never compiled: it's free text,
with unbalanced ' quotes, { braces and begin/end words.
