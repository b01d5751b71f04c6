program Project1;

uses
  Forms,
  SysUtils, // the run-time library
  Classes, (* lists *)
  Unit1 in 'Unit1.pas' {Form1},
  Helpers in 'units\Helpers.pas',
  Stamp in 'shared code\Stamp.pas',
  Formats in 'units/Formats.pas' {FormatDialog};

{$R *.RES}

begin
  Application.Initialize;
  Application.Title := 'Accounts';
  Application.CreateForm(TForm1, Form1);
  Application.Run;
end.
