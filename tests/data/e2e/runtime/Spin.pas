unit Spin;

{ Busy waiting on the wall clock, so that a routine's measured time is known. }

interface

function NowUs: Double;
procedure SpinUs(Us: Double);

implementation

uses
  Linux, UnixType;

function NowUs: Double;
var
  T: TTimeSpec;
begin
  clock_gettime(CLOCK_MONOTONIC, @T);
  Result := T.tv_sec;
  Result := Result * 1000000 + T.tv_nsec / 1000;
end;

procedure SpinUs(Us: Double);
var
  Start: Double;
begin
  Start := NowUs;
  while NowUs - Start < Us do
    ;
end;

end.
