program Report;

uses
  SysUtils;

type
  TAlign = (alLeft, alRight);

function FormatCell(const Text: string;
                    Width: Integer;
                    Align: TAlign): string;
begin
  if Length(Text) >= Width then
    Result := Text
  else if Align = alLeft then
    Result := Text + StringOfChar(' ', Width - Length(Text))
  else
    Result := StringOfChar(' ', Width - Length(Text)) + Text;
end;

procedure Line
  (const Left, Right: string;
   var Count: Integer);
begin
  Inc(Count);
  Writeln('|', FormatCell(Left, 8, alLeft), '|', FormatCell(Right, 6, alRight), '|');
end;

procedure Totals(const Values: array of Integer; out Sum: Integer;
  var Largest: Integer);
var
  I: Integer;
begin
  Sum := 0;
  for I := 0 to High(Values) do
  begin
    Sum := Sum + Values[I];
    if Values[I] > Largest then Largest := Values[I];
  end;
end;

function
  Percent(Part, Whole: Integer): Integer;
begin
  Percent := Part * 100 div Whole;
end;

var
  Lines, Sum, Largest: Integer;
begin
  Lines := 0;
  Largest := 0;
  Totals([12, 40, 8], Sum, Largest);
  Line('sum', IntToStr(Sum), Lines);
  Line('largest', IntToStr(Largest), Lines);
  Line('share', IntToStr(Percent(Largest, Sum)) + '%', Lines);
  Writeln(Lines, ' lines');
end.
