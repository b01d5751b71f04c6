program Bounds;

{ A range error caught by an exit procedure: it sees ErrorCode 201, clears the error
  address so that no message is printed, and ends the program with its own exit code. }

{$R+}

var
  SavedExit: Pointer;
  Slots: array[1..3] of Integer;
  Index: Integer;

procedure CheckError; far;
begin
  ExitProc := SavedExit;
  if ErrorCode = 201 then
  begin
    Writeln('range error ', ErrorCode, ' caught');
    ErrorAddr := nil;
    ExitCode := 6;
  end
  else
    Writeln('exit code ', ExitCode);
end;

procedure Store(N, Value: Integer);
begin
  Slots[N] := Value;
  Writeln('stored ', Value, ' at ', N);
end;

begin
  SavedExit := ExitProc;
  ExitProc := @CheckError;
  for Index := 1 to 4 do
    Store(Index, Index * 10);
  Writeln('not reached');
end.
