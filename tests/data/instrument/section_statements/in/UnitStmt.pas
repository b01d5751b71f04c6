unit UnitStmt;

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
  try
    Note('a');
  except
    Log := '';
  end;
  case Length(Log) of
    0: Note('empty');
  else
    Note('b');
  end;
  begin
    Note('c');
  end;
finalization
  try
    Note('d');
  finally
    Log := '';
  end;
end.
