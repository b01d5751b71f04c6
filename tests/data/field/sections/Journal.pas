unit Journal;

interface

uses Classes;

procedure Post(const What: string; Amount: Longint);
function EntryCount: Integer;

implementation

uses SysUtils, Accounts;

var
  Entries: TStringList;

procedure Post(const What: string; Amount: Longint);
begin
  Entries.Add(Format('%-8s %6d', [What, Amount]));
  Change(Amount);
end;

function EntryCount: Integer;
begin
  Result := Entries.Count;
end;

procedure Dump;
var
  I: Integer;
begin
  for I := 0 to Entries.Count - 1 do Writeln('  ', Entries[I]);
end;

initialization
begin
  Entries := TStringList.Create;
  Writeln('journal ready');
end;
finalization
begin
  Dump;
  Entries.Free;
end;
end.
