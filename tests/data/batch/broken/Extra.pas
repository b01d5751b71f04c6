unit Extra;

interface

procedure Twice(N: Integer);

implementation

(* One end too many below. *)
procedure Twice(N: Integer);
begin
  Writeln(2 * N);
end;
end;

end.
