program Guard;

uses
  SysUtils;

type
  EParseError = class(Exception);
  ERangeFault = class(EParseError)
  public
    Value: Integer;
    constructor CreateValue(AValue: Integer);
  end;

constructor ERangeFault.CreateValue(AValue: Integer);
begin
  inherited Create('out of range: ' + IntToStr(AValue));
  Value := AValue;
end;

var
  Log: string;

procedure Note(const S: string);
begin
  Log := Log + S + ';';
end;

function ParseDigit(C: Char): Integer;
begin
  if (C < '0') or (C > '9') then
    raise EParseError.Create('bad digit ' + C);
  Result := Ord(C) - Ord('0');
end;

function ParseNumber(const S: string): Integer;
var
  I: Integer;
begin
  Result := 0;
  try
    for I := 1 to Length(S) do
      Result := Result * 10 + ParseDigit(S[I]);
    if Result > 500 then raise ERangeFault.CreateValue(Result);
  finally
    Note('parsed ' + S);
  end;
end;

function SafeParse(const S: string): Integer;
begin
  try
    try
      Result := ParseNumber(S);
    except
      on E: ERangeFault do
      begin
        Note('range ' + IntToStr(E.Value));
        Result := -2;
      end;
      on E: EParseError do begin Note(E.Message); Result := -1; end;
    end;
  finally
    Note('done');
  end;
end;

procedure Pass;
begin
  try
    SafeParse('1');
    raise Exception.Create('again');
  except
    on E: Exception do
    begin
      Note('caught ' + E.Message);
      raise;
    end;
  end;
end;

procedure Rethrow;
begin
  try
    Pass;
  except
    on E: EParseError do Note('parse error');
  else
    Note('rethrown');
  end;
end;

begin
  Log := '';
  Writeln(SafeParse('42'));
  Writeln(SafeParse('4x2'));
  Writeln(SafeParse('999'));
  Rethrow;
  try
    Writeln(ParseNumber('77'));
  except
    on E: EAbort do Halt(4);
  else
    Writeln('unexpected');
  end;
  Writeln(Log);
end.
