program Sorting;

{ A sort with a compare function, for the run-time benchmark: a quick sort of 1M records
  calling a one-line compare function some 25M times (SortRecords), a binary search whose
  compare function looks at the whole name (SearchNames), and one routine called from two
  callers, few long calls from FewCalls and many short ones from ManyCalls, in ratio 2:1
  of time. The main block times every phase from outside and prints
  "phase NAME MICROSECONDS". }

{$APPTYPE CONSOLE}

uses
  Linux, UnixType;

type
  TItem = record
    Key: Longint;
    Name: string[23];
  end;

const
  ItemCount = 1000000;

var
  Items: array of TItem;
  Sink, Spin: Longint;

function NowUs: Double;
var
  T: TTimeSpec;
begin
  clock_gettime(CLOCK_MONOTONIC, @T);
  Result := T.tv_sec;
  Result := Result * 1000000 + T.tv_nsec / 1000;
end;

function CompareKeys(const A, B: TItem): Integer;
begin
  Result := A.Key - B.Key;
end;

procedure QuickSort(L, R: Longint);
var
  I, J: Longint;
  Pivot, T: TItem;
begin
  repeat
    I := L;
    J := R;
    Pivot := Items[(L + R) shr 1];
    repeat
      while CompareKeys(Items[I], Pivot) < 0 do
        Inc(I);
      while CompareKeys(Items[J], Pivot) > 0 do
        Dec(J);
      if I <= J then
      begin
        T := Items[I];
        Items[I] := Items[J];
        Items[J] := T;
        Inc(I);
        Dec(J);
      end;
    until I > J;
    if L < J then
      QuickSort(L, J);
    L := I;
  until I >= R;
end;

procedure SortRecords;
begin
  QuickSort(0, ItemCount - 1);
end;

{ The names compared letter by letter, three times over: a hundred ticks or more a call. }
function CompareNames(const A, B: TItem): Integer;
var
  K, Round: Integer;
begin
  Result := 0;
  for Round := 1 to 3 do
    for K := 1 to 23 do
      Result := Result + Ord(A.Name[K]) - Ord(B.Name[K]);
  if Result = 0 then
    Result := A.Key - B.Key;
end;

procedure SearchNames;
var
  Probe, Lo, Hi, Mid, C: Longint;
begin
  for Probe := 0 to 49999 do
  begin
    Lo := 0;
    Hi := ItemCount - 1;
    while Lo <= Hi do
    begin
      Mid := (Lo + Hi) shr 1;
      C := CompareNames(Items[Mid], Items[(Probe * 7919) mod ItemCount]);
      if C < 0 then
        Lo := Mid + 1
      else if C > 0 then
        Hi := Mid - 1
      else
        Break;
    end;
    Sink := Sink + Lo;
  end;
end;

{ The loop counts in a global: the compiler keeps it in memory with or without probes. }
procedure Work(N: Longint);
begin
  Spin := 0;
  while Spin < N do
  begin
    Sink := Sink xor Spin;
    Inc(Spin);
  end;
end;

procedure FewCalls;
var
  K: Longint;
begin
  for K := 1 to 1000 do
    Work(100000);
end;

procedure ManyCalls;
var
  K: Longint;
begin
  for K := 1 to 500000 do
    Work(100);
end;

var
  Start: Double;
  I, Seed: Longint;
  K: Integer;

begin
  SetLength(Items, ItemCount);
  Seed := 4711;
  for I := 0 to ItemCount - 1 do
  begin
    Seed := Seed * 1103515245 + 12345;
    Items[I].Key := (Seed shr 8) and $FFFFFF;
    Items[I].Name[0] := Chr(23);
    for K := 1 to 23 do
      Items[I].Name[K] := Chr(Ord('a') + (Items[I].Key shr (K mod 20)) and 15);
  end;
  Start := NowUs;
  SortRecords;
  Writeln('phase SortRecords ', NowUs - Start:0:0);
  Start := NowUs;
  SearchNames;
  Writeln('phase SearchNames ', NowUs - Start:0:0);
  Start := NowUs;
  FewCalls;
  Writeln('phase FewCalls ', NowUs - Start:0:0);
  Start := NowUs;
  ManyCalls;
  Writeln('phase ManyCalls ', NowUs - Start:0:0);
  Writeln('sink ', Sink, ' ', Items[0].Key, ' ', Items[ItemCount - 1].Key);
end.
