unit Unit1;

interface

uses SysUtils;

{$I common.inc}

function Greeting: string;

implementation

(* The greeting depends on the option file's symbols. *)
function Greeting: string;
begin
{$IFDEF TRACE}
  Result := GreetingText + ' (traced)';
{$ELSE}
  Result := GreetingText;
{$ENDIF}
end;

end.
