unit Words;

interface

function Greeting(const Name: string): string;
function Shout(const S: string): string;

implementation

uses SysUtils;

{$I marks.inc}

function Greeting(const Name: string): string;
begin
  Result := 'Hello, ' + Name + Punctuation;
end;

function Shout(const S: string): string;
begin
  Result := UpperCase(S) + Punctuation;
end;

end.
