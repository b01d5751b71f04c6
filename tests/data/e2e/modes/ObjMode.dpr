program ObjMode; {$mode objfpc}{$H+}

uses
  Texts;

type
  TCounter = class
    FCount: Integer;
    procedure Bump;
  end;

procedure TCounter.Bump;
begin
  Inc(FCount);
end;

var
  C: TCounter;
begin
  C := TCounter.Create;
  C.Bump;
  WriteLn('objfpc ', C.FCount, ' ', Length(LongText), ' ', Length(ModeText));
  C.Free;
end.
