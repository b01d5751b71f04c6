unit Unit1;





interface
{$IFDEF FPC}{$MODESWITCH EXCEPTIONS}{$ENDIF}
uses
QVCPU32,

SysUtils, Classes;

type
TForm1 = 
class
(TComponent)
procedure Button1Click(Sender: TObject);
private
FCount: Integer;
end
;

var
Form1: TForm1;

implementation

{$R *.DFM}

const
Step = 1;




function Twice(X: Integer): Integer;
begin
try; Profiler.EnterProc(0);
Result := X * 2;
finally; Profiler.ExitProc(0); end;
end
;

procedure TForm1.Button1Click(Sender: TObject);
begin
try; Profiler.EnterProc(1);
if FCount < 100 then
begin
FCount := FCount + Twice(Step);
end
;
finally; Profiler.ExitProc(1); end;
end
;

end.
