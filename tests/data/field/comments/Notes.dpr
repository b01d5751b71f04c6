program Notes;
{$APPTYPE CONSOLE}
uses
  SysUtils; { the only unit } // and a line comment after it

(* A block comment
   that spans lines and mentions begin, end; and procedure Fake;
   { a brace inside is no comment of its own }
*)

type
  TCounter = class { a class, not begin }
    Count: Integer; // end
    procedure Bump; (* end *)
  end;

procedure TCounter.Bump; { procedure Other; }
begin // begin of Bump
  Inc(Count) { no semicolon here }
  ;
end; (* end of Bump *)

{ It's an apostrophe inside a comment on a line of its own }
function Twice(X: Integer): Integer; // It's code before a comment with a quote
begin
  Result := X * 2 { begin } ; { end }
end;

procedure Show(const S: string);
begin
  Writeln(S); {begin}{end}
end;

var
  C: TCounter; {* a brace comment that starts with a star *}
  K: Integer;
begin
  C := TCounter.Create; // create it
  try
    for K := 1 to 3 do (* loop *) C.Bump;
    Show('count ' + IntToStr(C.Count)); {
      a comment that opens at the end of a line
      and closes later } Show('twice ' + IntToStr(Twice(C.Count)));
  finally
    C.Free;
  end;
  Show('done' (* inline *) + '!');
  // Show('never');
  { Show('never'); }
  (* Show('never'); *)
end.
