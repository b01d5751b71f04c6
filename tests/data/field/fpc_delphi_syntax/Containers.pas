unit Containers;

{$mode delphi}{$H+}

interface

uses
  SysUtils;

type
  TItems<T> = class
  private
    FItems: array of T;
    FCount: Integer;
    function GetItem(Index: Integer): T;
  public
    procedure Add(const Item: T);
    property Count: Integer read FCount;
    property Items[Index: Integer]: T read GetItem; default;
  end;

  TPair<K, V> = record
    Key: K;
    Value: V;
    class function Make(const AKey: K; const AValue: V): TPair<K, V>; static;
    function ToString: string;
  end;

implementation

function TItems<T>.GetItem(Index: Integer): T;
begin
  if (Index < 0) or (Index >= FCount) then
    raise ERangeError.CreateFmt('index %d', [Index]);
  Result := FItems[Index];
end;

procedure TItems<T>.Add(const Item: T);
begin
  if FCount = Length(FItems) then
    SetLength(FItems, 2 * FCount + 4);
  FItems[FCount] := Item;
  Inc(FCount);
end;

class function TPair<K, V>.Make(const AKey: K; const AValue: V): TPair<K, V>;
begin
  Result.Key := AKey;
  Result.Value := AValue;
end;

function TPair<K, V>.ToString: string;
begin
  Result := 'pair';
end;

end.
