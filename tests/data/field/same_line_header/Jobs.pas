unit Jobs;

interface

procedure Work(X: Integer);

implementation

uses SysUtils; procedure Work(X: Integer); begin Writeln(IntToStr(X * 10)); end;

end.
