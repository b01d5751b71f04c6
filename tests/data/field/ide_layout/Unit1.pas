unit Unit1;

interface

uses
  SysUtils, Classes, Forms, Helpers;

type
  TForm1 = class(TForm)
  private
    { Private declarations }
    procedure Paint;
  public
    { Public declarations }
    constructor Create(AOwner: TComponent); override;
    procedure Show; override;
  end;

var
  Form1: TForm1;

implementation

{$R *.DFM}

uses
  Formats, Stamp;

constructor TForm1.Create(AOwner: TComponent);
begin
  inherited Create(AOwner);
  Caption := Pad('Main', 8) + '|';
end;

procedure TForm1.Paint;
begin
  Writeln('[', Caption, ']');
end;

procedure TForm1.Show;
begin
  inherited Show;
  Paint;
  Writeln(Repeated('-', Length(Caption) + 2));
  Writeln(Stamped(FormatMoney(123456)));
end;

end.
