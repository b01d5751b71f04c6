unit Rates;

interface

function WithInterest(Amount: Longint): Longint;

implementation

var
  Percent: Integer;

function WithInterest(Amount: Longint): Longint;
begin
  WithInterest := Amount + Amount * Percent div 100;
end;

begin
  Percent := 3;
  if Percent > 50 then Halt(9);
  Writeln('rates set');
end.
