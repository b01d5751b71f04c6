program Quotes;

uses SysUtils;

const
  Brace = '{not a comment}';
  Slashes = 'http://example.org/path';
  Star = '(* nor this *)';
  Tricky = 'It''s ''quoted'' end; begin';
  Mixed = 'a{b' + '}c' + #39 + '//' + #39;

function Describe(const S: string): string;
begin
  Result := '[' + S + '] ' + IntToStr(Length(S));
end;

procedure Say(const S: string); begin Writeln(Describe(S)); end;

function Joined: string;
begin
  Result := 'begin' + ' ' + 'end.'; { the words in quotes are text }
end;

var
  Code: string;
begin
  Say(Brace);
  Say(Slashes); // a real comment after a literal with slashes
  Say(Star);
  Say(Tricky);
  Say(Mixed);
  Say(Joined);
  Code := 'if X then Halt(1); { ok }';
  Say(Code);
  Say('');
  Say(''''); { one quote }
  Say('case X of 1: ; end');
  Writeln('tab:'#9'|', ' cr count ', Length(#13#10));
end.
