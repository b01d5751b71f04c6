unit Words;

interface

function Greeting(const Name: string): string;
function Shout(const S: string): string;

implementation

uses SysUtils;

function Greeting(const Name: string): string;
begin
  Result := 'Hello, ' + Name + '!';
end;

function Shout(const S: string): string;
begin
  Result := UpperCase(S) + '!';
end;

end.
