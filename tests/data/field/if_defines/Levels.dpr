program Levels;

{ $IF expressions decide which symbols the rest of the program sees. }

{$DEFINE VERBOSE}
{$DEFINE LOGGING}

{$IF defined(VERBOSE) and not defined(QUIET)}
  {$DEFINE SHOW_STEPS}
{$ELSE}
  {$DEFINE SHOW_TOTAL}
{$IFEND}

{$IF not (defined(VERBOSE) or defined(TRACE))}
  {$UNDEF LOGGING}
{$ELSEIF defined(QUIET)}
  {$DEFINE SHOW_TOTAL}
{$ELSE}
  {$DEFINE SHOW_LEVEL}
{$IFEND}

function Level(N: Integer): Integer;
begin
  Result := N * N;
{$IFDEF SHOW_STEPS}
  Writeln('step ', N, ': ', Result);
{$ENDIF}
end;

procedure Run;
var
  I, Total: Integer;
begin
  Total := 0;
  for I := 1 to 3 do
    Inc(Total, Level(I));
{$IFDEF SHOW_TOTAL}
  Writeln('total ', Total);
{$ENDIF}
{$IFDEF SHOW_LEVEL}
  Writeln('levels shown');
{$ENDIF}
{$IFDEF LOGGING}
  Writeln('logging on');
{$ENDIF}
end;

begin
  Run;
end.
