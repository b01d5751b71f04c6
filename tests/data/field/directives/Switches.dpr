program Switches;

{$R+} {$Q-}
{$DEFINE VERBOSE}
{$I+}

uses
  SysUtils;

{$IFDEF VERBOSE} const Mode = 'verbose'; {$ELSE} const Mode = 'quiet'; {$ENDIF}

var
  Steps: Integer;

procedure Step(const What: string);
begin
  Inc(Steps);
  {$IFDEF VERBOSE} Writeln('step ', Steps, ': ', What); {$ENDIF}
  {$IFNDEF VERBOSE}
  Writeln('never');
  {$ENDIF}
end;

procedure Optional;
begin
{$IFDEF MISSING}
  Writeln('missing is defined');
{$ELSE}
  Writeln('missing is not defined');
{$ENDIF}
end;

{$UNDEF VERBOSE}
procedure Quiet; begin {$IFDEF VERBOSE} Writeln('loud'); {$ELSE} Writeln('quiet now'); {$ENDIF} end;
{$DEFINE VERBOSE}

begin
  Writeln('mode ', Mode);
  Step('one'); Step('two'); {$IFDEF VERBOSE} Step('three'); {$ENDIF}
  Optional;
  Quiet;
  {$IFDEF VERBOSE}
    {$IFDEF MISSING}
  Writeln('nested never');
    {$ELSE}
  Writeln('nested else');
    {$ENDIF}
  {$ENDIF}
  Writeln('steps ', Steps);
end.
