unit UnitInit;

interface

uses QVCPU32;

var
  Log: string;

implementation

procedure Note(const S: string);
begin
  Log := Log + S;
end;

initialization
  Note('a');
  begin
    Note('b');
  end;
  begin
    Note('c');
  end;
finalization
  begin
    Log := '';
  end;
end.
