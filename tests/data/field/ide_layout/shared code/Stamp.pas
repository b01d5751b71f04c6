unit Stamp;

interface

function Stamped(const S: string): string;

implementation

function Stamped(const S: string): string;
begin
  Result := '<' + S + '>';
end;

end.
