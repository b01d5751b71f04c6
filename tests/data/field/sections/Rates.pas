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
  Writeln('rates set');
end.
