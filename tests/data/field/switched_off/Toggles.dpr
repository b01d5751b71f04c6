program Toggles;

{ $DEFINE LOUD}
{$DEFINE QUIET}

procedure Say(const S: string);
begin
  { $IFDEF NEVER}
  Writeln(S);
  { $ENDIF}
end;

procedure Tick;
begin
  Writeln('tick');
{ $Id: Toggles.dpr 1.2 2024/01/05 $ } end;

begin
{$IFDEF LOUD}
  Say('loud');
{$ELSE}
  Say('soft');
{$ENDIF}
  Tick;
end.
