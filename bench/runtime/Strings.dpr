program Strings;

{ String processing with small helpers, for the run-time benchmark: a tokenizer that calls a
  one-line character test for every character of a generated text (Tokenize), and a word
  hash that loops over each word (HashWords). The main block times every phase from outside
  and prints "phase NAME MICROSECONDS". }

{$APPTYPE CONSOLE}

uses
  Linux, UnixType;

const
  TextLength = 8000000;

var
  Sink: Longint;
  Source: AnsiString;

function NowUs: Double;
var
  T: TTimeSpec;
begin
  clock_gettime(CLOCK_MONOTONIC, @T);
  Result := T.tv_sec;
  Result := Result * 1000000 + T.tv_nsec / 1000;
end;

function IsLetter(C: Char): Boolean;
begin
  Result := (C >= 'a') and (C <= 'z');
end;

procedure Tokenize;
var
  I, Words: Longint;
  InWord: Boolean;
begin
  Words := 0;
  InWord := False;
  for I := 1 to Length(Source) do
    if IsLetter(Source[I]) then
    begin
      if not InWord then
        Inc(Words);
      InWord := True;
    end
    else
      InWord := False;
  Sink := Sink + Words;
end;

{ Some 40 operations a character: a few hundred ticks a word. }
function HashWord(First, Last: Longint): Longint;
var
  I, Round, H: Longint;
begin
  H := 5381;
  for Round := 1 to 8 do
    for I := First to Last do
      H := (H * 33) xor (Ord(Source[I]) + Round);
  Result := H;
end;

procedure HashWords;
var
  I, First: Longint;
begin
  I := 1;
  while I <= Length(Source) do
  begin
    while (I <= Length(Source)) and (Source[I] = ' ') do
      Inc(I);
    First := I;
    while (I <= Length(Source)) and (Source[I] <> ' ') do
      Inc(I);
    if I > First then
      Sink := Sink xor HashWord(First, I - 1);
  end;
end;

var
  Start: Double;
  I: Longint;
  Seed: Longint;

begin
  SetLength(Source, TextLength);
  Seed := 12345;
  for I := 1 to TextLength do
  begin
    Seed := Seed * 1103515245 + 12345;
    if (Seed shr 16) and 7 = 0 then
      Source[I] := ' '
    else
      Source[I] := Chr(Ord('a') + (Seed shr 16) and 15);
  end;
  Start := NowUs;
  Tokenize;
  Writeln('phase Tokenize ', NowUs - Start:0:0);
  Start := NowUs;
  HashWords;
  Writeln('phase HashWords ', NowUs - Start:0:0);
  Writeln('sink ', Sink);
end.
