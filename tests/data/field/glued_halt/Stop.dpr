program Stop;
{$APPTYPE CONSOLE}

procedure Finish(Code: Integer);
begin
  WriteLn('finish ', Code); {$R+} if Code > 1 then Halt(Code - 1);
end;

begin
  Finish(1);
  {$R+} Halt{$R-}(3);
end.
