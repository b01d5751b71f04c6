program Steps;

{ Variables and typed constants of procedural types, with and without parameters and
  calling conventions, beside real routines. }

type
  TStep = procedure(N: Integer);

var
  OnStep: procedure(N: Integer) = nil;
  Fallback: procedure = nil;
  Pick: function(A, B: Integer): Integer = nil;
  Steps: Integer;

const
  P1: procedure; stdcall = nil;
  Table: array[0..1] of TStep = (nil, nil);

procedure Count(N: Integer);
begin
  Inc(Steps, N);
end;

procedure Reset;
begin
  Steps := 0;
end;

procedure Shout; stdcall;
begin
  Writeln('shout');
end;

function Larger(A, B: Integer): Integer;
begin
  if A > B then Larger := A else Larger := B;
end;

procedure Run(Step: TStep; Times: Integer);
var
  Each: procedure(N: Integer);
  I: Integer;
begin
  Each := Step;
  for I := 1 to Times do
    Each(I);
end;

begin
  Steps := 0;
  if not Assigned(OnStep) then Writeln('no step');
  if not Assigned(P1) then Writeln('no p1');
  OnStep := @Count;
  Fallback := @Reset;
  Pick := @Larger;
  Run(OnStep, 4);
  Writeln(Steps);
  Fallback;
  Writeln(Steps);
  Writeln(Pick(3, 7));
  Shout;
end.
