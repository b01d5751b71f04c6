unit Unit1;

interface

uses
  SysUtils, Classes, Helpers;

type
  TForm1 = class(TObject)
    FCaption: string;
  private
    { Private declarations }
    procedure Paint;
  public
    { Public declarations }
    procedure Show;
    property Caption: string read FCaption write FCaption;
  end;

var
  Form1: TForm1;

implementation

{$R *.DFM}

procedure TForm1.Paint;
begin
  Writeln('[', Caption, ']');
end;

procedure TForm1.Show;
begin
  Paint;
  Writeln(Repeated('-', Length(Caption) + 2));
end;

end.
