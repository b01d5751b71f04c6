program Objects;

uses QVCPU32;

type
  TParent = object
    Count: Integer;
    procedure Bump;
  end;
  TChild = object(TParent)
    Step: Integer;
    procedure Bump;
  end;

procedure TParent.Bump;
begin
  Inc(Count);
end;

procedure TChild.Bump;
begin
  Count := Count + Step;
end;

var
  C: TChild;
begin
  C.Count := 1;
  C.Step := 5;
  C.Bump;
  TParent(C).Bump;
  Writeln(C.Count);
end.
