unit Sorting;

interface

uses QVCPU32;

type
TArr = array[1..3] of Integer;
TSorter = 
class
procedure Swap(
var  A, B: Integer);
procedure Sort(
var  X: TArr);
end
;

procedure SortArr(
var  X: TArr);

implementation

procedure TSorter.Swap(
var  A, B: Integer);
var
T: Integer;
begin
T := A;
A := B;
B := T;
end
;

procedure TSorter.Sort(
var  X: TArr);
var
I, J: Integer;
begin
for I := 1 to 2 do
for J := I + 1 to 3 do
if X[J] < X[I] then
Swap(X[I], X[J]);
end
;

procedure SortArr(
var  X: TArr);
var
S: TSorter;

procedure Show;
var
I: Integer;
begin
try; Profiler.EnterProc(1);
for I := 1 to 3 do
Write(X[I], ' ');
Writeln;
finally; Profiler.ExitProc(1); end;
end
;

begin
S := TSorter.Create;
try
S.Sort(X);
finally
S.Free;
end
;
Show;
end
;

begin
Writeln('sorting ready');
end.
