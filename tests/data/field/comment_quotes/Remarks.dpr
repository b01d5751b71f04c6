program Remarks;
{$APPTYPE CONSOLE}

{ a note that doesn't end here
{ x}
procedure Say(N: Integer);
begin
  WriteLn(N);
end;

(* it's
   a { b
*)
{$H+}
procedure Twice(N: Integer);
begin
  Say(N); Say(N); (* x *)
end;

{ it''s
  (* not a comment of its own
  { nor this }
procedure Third;
begin
  Say(3);
end;

{$R-} { a comment left open beside a directive
{ still the same comment }
procedure Fourth;
begin
  {$IFDEF WIN32} Say(4); {$ENDIF}
end;

procedure Fifth; { costs $5
  and more } begin { a comment
  { inside a comment }
  Say(5) end;

var
  S: string;
begin
  S := 'a'; // it's { no comment opens here
  Say(1); { don't
  } Say(2); (* and *) Twice(6);
  Third; (* it's { *) Fourth;
  Fifth;
  (* it's { (* *) WriteLn(S); { '' }
end.
