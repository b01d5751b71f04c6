unit Forms;

{ A small stand-in for the class library's unit of the same name, so that the project
  builds and runs from the command line. }

interface

uses
  Classes;

type
  TForm = class(TComponent)
  private
    FCaption: string;
  public
    procedure Show; virtual;
    property Caption: string read FCaption write FCaption;
  end;

  TFormClass = class of TForm;

  TApplication = class(TComponent)
  private
    FForms: TList;
    FTitle: string;
  public
    destructor Destroy; override;
    procedure Initialize;
    procedure CreateForm(FormClass: TFormClass; var Reference);
    procedure Run;
    property Title: string read FTitle write FTitle;
  end;

var
  Application: TApplication;

implementation

procedure TForm.Show;
begin
  Writeln('showing ', Caption);
end;

destructor TApplication.Destroy;
begin
  FForms.Free;
  inherited Destroy;
end;

procedure TApplication.Initialize;
begin
  FForms := TList.Create;
end;

procedure TApplication.CreateForm(FormClass: TFormClass; var Reference);
var
  Form: TForm;
begin
  Form := FormClass.Create(Self);
  TForm(Reference) := Form;
  FForms.Add(Form);
end;

procedure TApplication.Run;
var
  I: Integer;
begin
  for I := 0 to FForms.Count - 1 do
    TForm(FForms[I]).Show;
end;

initialization
  Application := TApplication.Create(nil);
finalization
  Application.Free;
end.
