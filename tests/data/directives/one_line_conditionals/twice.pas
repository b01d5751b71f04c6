function Twice(N: Integer): Integer;
begin
  Result := 2 * N; {$IFDEF FAST} Inc(Result, 0); {$ENDIF}
end;
