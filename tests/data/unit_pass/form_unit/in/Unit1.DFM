object Form1: TForm1
  Left = 200
  Top = 100
end
