program Names;

uses QVCPU32;

type
  TRecordInfo = Integer;
  TEntry = record
    pRecord: Pointer;
    Info: TRecordInfo;
  end;

function Describe(const E: TEntry): Integer;
begin
  Result := E.Info;
end;

var
  E: TEntry;
begin
  E.pRecord := nil;
  E.Info := 7;
  Writeln(Describe(E));
end.
