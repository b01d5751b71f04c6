program Ledger;

uses
  SysUtils,
  Accounts in 'Accounts.pas',
  Journal in 'Journal.pas',
  Rates in 'Rates.pas';

begin
  Post('rent', -700);
  Post('salary', 2500);
  Post('food', -320);
  Writeln('balance ', Balance);
  Writeln('with interest ', WithInterest(Balance));
  Writeln('entries ', EntryCount);
end.
