program Portable;

{ Code that builds with Delphi and with Free Pascal: the compiler's own symbols choose. }

uses
  {$IFDEF UNIX}
  cthreads,
  {$ENDIF}
  SysUtils, Classes;

{$IFDEF FPC}
const Compiler = 'Free Pascal';
{$ELSE}
const Compiler = 'Delphi';
{$ENDIF}

{$IFDEF CPU64}
  {$DEFINE WIDE_POINTERS}
{$ENDIF}

function PointerBits: Integer;
begin
{$IFDEF WIDE_POINTERS}
  Result := 64;
{$ELSE}
  Result := 32;
{$ENDIF}
end;

function AddOne(X: Integer): Integer;
{$IFDEF CPU386}
asm
  inc eax
end;
{$ELSE}
begin
  Result := X + 1;
end;
{$ENDIF}

type
  TWorker = class(TThread)
  protected
    procedure Execute; override;
  end;

var
  Counted: Integer;

procedure TWorker.Execute;
var
  I: Integer;
begin
  for I := 1 to 5 do
    Counted := AddOne(Counted);
end;

var
  W: TWorker;
begin
  Writeln('compiled by ', Compiler, ' with ', PointerBits, '-bit pointers');
  W := TWorker.Create(False);
  W.WaitFor;
  W.Free;
  Writeln('counted ', Counted);
{$IFDEF MSWINDOWS}
  Writeln('on Windows');
{$ENDIF}
{$IFDEF LINUX}
  Writeln('on Linux');
{$ENDIF}
end.
