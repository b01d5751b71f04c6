program Project1;

uses
  SysUtils, // the run-time library
  Classes, (* lists *)
  Unit1 in 'Unit1.pas' {Form1},
  Helpers in 'units\Helpers.pas',
  Stamp in 'shared code\Stamp.pas',
  Formats in 'units/Formats.pas' {FormatDialog};

{$R *.RES}

begin
  Form1 := TForm1.Create;
  try
    Form1.Caption := Pad('Main', 8) + '|';
    Form1.Show;
    Writeln(Stamped(FormatMoney(123456)));
  finally
    Form1.Free;
  end;
end.
