program Raises;

uses
  SysUtils,
  Parse in 'Parse.pas';

var
  I: Integer;

begin
  for I := 1 to 4 do
    try
      Writeln(ParseAll(I));
    except
      on E: EParseError do
        Writeln('error: ', E.Message);
    end;
end.
