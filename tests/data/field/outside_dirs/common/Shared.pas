unit Shared;

interface

function Framed(const S: string): string;

implementation

function Framed(const S: string): string;
begin
  Framed := '{' + S + '}';
end;

end.
