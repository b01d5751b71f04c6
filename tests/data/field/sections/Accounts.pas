unit Accounts;

interface

function Balance: Longint;
procedure Change(Amount: Longint);

implementation

var
  Total: Longint;

function Balance: Longint;
begin
  Balance := Total;
end;

procedure Change(Amount: Longint);
begin
  Total := Total + Amount;
end;

initialization
  Total := 100;
  Writeln('accounts open with ', Total);
finalization
  Writeln('accounts closed at ', Total);
end.
