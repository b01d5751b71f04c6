unit Unit1;

{ The main form of the example project. }

interface

uses
  SysUtils, Classes;

type
  TForm1 = class(TComponent)
    procedure Button1Click(Sender: TObject);
  private
    FCount: Integer; // clicks so far
  end;

var
  Form1: TForm1;

implementation

{$R *.DFM}

{$IFDEF DEBUG}
const
  Step = 10;
{$ELSE}
const
  Step = 1;
{$ENDIF}

(* Doubles its argument. *)
function Twice(X: Integer): Integer;
begin
  Result := X * 2;
end;

procedure TForm1.Button1Click(Sender: TObject);
begin
  if FCount < 100 then
  begin
    FCount := FCount + Twice(Step);
  end;
end;

end.
