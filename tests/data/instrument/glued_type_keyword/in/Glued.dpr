program Glued;

uses QVCPU32;

type
  TPoint=record X, Y: Integer; end;
  TTruck=class(TObject)
    Load: Integer;
    procedure Fill(N: Integer);
  end;
  TNode=object
    Value: Integer;
    function Doubled: Integer;
  end;

procedure TTruck.Fill(N: Integer);
begin
  Load := Load + N;
end;

function TNode.Doubled: Integer;
begin
  Result := 2 * Value;
end;

var
  P: TPoint;
  T: TTruck;
  N: TNode;
begin
  P.X := 1;
  P.Y := 2;
  T := TTruck.Create;
  T.Fill(P.X + P.Y);
  N.Value := T.Load;
  Writeln(N.Doubled);
  T.Free;
end.
