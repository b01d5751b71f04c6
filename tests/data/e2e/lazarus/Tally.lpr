program Tally;

{$mode objfpc}{$H+}

uses
  Counting;

begin
  WriteLn(CountTo(5));
  WriteLn({$I %FPCTARGETCPU%} <> '');
end.
