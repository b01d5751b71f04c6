program Ledger;

{$mode delphi}{$H+}

uses
  SysUtils, Containers;

type
  TIntHelper = record helper for Integer
    function Squared: Integer;
    function ToText: string;
  end;

  TAmount = record
  strict private
    FValue: Currency;
  public
    class var Count: Integer;
    constructor Create(AValue: Currency);
    class operator Add(const A, B: TAmount): TAmount;
    class operator Implicit(const A: TAmount): Currency;
    class operator GreaterThan(const A, B: TAmount): Boolean;
    property Value: Currency read FValue;
  end;

  TAccount = class
  strict private
    FName: string;
    FEntries: TItems<TAmount>;
    class var FOpened: Integer;
    class function GetOpened: Integer; static;
  public
    type
      TKind = (akCash, akBank);
    const
      DefaultName = 'cash';
    class property Opened: Integer read GetOpened;
    constructor Create(const AName: string);
    destructor Destroy; override;
    procedure Post(const Amount: TAmount);
    function Balance: TAmount;
    property Name: string read FName;
  end;

  TAccountHelper = class helper for TAccount
    function Describe: string;
  end;

constructor TAmount.Create(AValue: Currency);
begin
  FValue := AValue;
  Inc(Count);
end;

class operator TAmount.Add(const A, B: TAmount): TAmount;
begin
  Result := TAmount.Create(A.FValue + B.FValue);
end;

class operator TAmount.Implicit(const A: TAmount): Currency;
begin
  Result := A.FValue;
end;

class operator TAmount.GreaterThan(const A, B: TAmount): Boolean;
begin
  Result := A.FValue > B.FValue;
end;

function TIntHelper.Squared: Integer;
begin
  Result := Self * Self;
end;

function TIntHelper.ToText: string;
begin
  Result := IntToStr(Self);
end;

class function TAccount.GetOpened: Integer;
begin
  Result := FOpened;
end;

constructor TAccount.Create(const AName: string);
begin
  inherited Create;
  FName := AName;
  FEntries := TItems<TAmount>.Create;
  Inc(FOpened);
end;

destructor TAccount.Destroy;
begin
  FEntries.Free;
  inherited Destroy;
end;

procedure TAccount.Post(const Amount: TAmount);
begin
  FEntries.Add(Amount);
end;

function TAccount.Balance: TAmount;
var
  I: Integer;
begin
  Result := TAmount.Create(0);
  for I := 0 to FEntries.Count - 1 do
    Result := Result + FEntries[I];
end;

function TAccountHelper.Describe: string;
begin
  Result := Format('%s: %.2f', [Name, Currency(Balance)]);
end;

function Largest<T>(const Items: array of T): T;
var
  I: Integer;
begin
  Result := Items[0];
  for I := 1 to High(Items) do
    if Items[I] > Result then Result := Items[I];
end;

var
  Account: TAccount;
  N: Integer;
begin
  Account := TAccount.Create(TAccount.DefaultName);
  try
    Account.Post(TAmount.Create(12.5));
    Account.Post(TAmount.Create(7.25));
    Writeln(Account.Describe, ' ', Account.Balance > TAmount.Create(19));
  finally
    Account.Free;
  end;
  N := 12;
  Writeln(N.Squared.ToText, ' ', Largest<Integer>([3, 11, 7]), ' ', TAccount.Opened, ' ', TAmount.Count);
  Writeln(Ord(TAccount.TKind.akBank), ' ', TPair<string, Integer>.Make('x', 4).ToString);
end.
