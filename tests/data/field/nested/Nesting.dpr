program Nesting;

var
  Calls: Integer;

function Outer(N: Integer): Integer;
var
  Acc: Integer;

  procedure Add(K: Integer);

    function Weight(V: Integer): Integer;
    begin
      Inc(Calls);
      Weight := V * 2;
    end;

  begin
    Acc := Acc + Weight(K);
  end;

  function Fact(K: Integer): Integer;
  begin
    if K <= 1 then
      Fact := 1
    else
      Fact := K * Fact(K - 1);
  end;

var
  I: Integer;
begin
  Acc := 0;
  for I := 1 to N do
    Add(I);
  Outer := Acc + Fact(N);
end;

procedure Level1;
  procedure Level2;
    procedure Level3;
    begin
      Writeln('level 3');
    end;
  begin
    Level3;
    Writeln('level 2');
  end;
begin
  Level2;
  Writeln('level 1');
end;

begin
  Calls := 0;
  Writeln('outer ', Outer(4));
  Writeln('calls ', Calls);
  Level1;
end.
