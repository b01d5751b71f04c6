object ReportForm: TReportForm
  Left = 200
  Top = 120
  Width = 480
  Height = 360
  Caption = 'Shape statistics'
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  PixelsPerInch = 96
  TextHeight = 13
  object ResultMemo: TMemo
    Left = 8
    Top = 8
    Width = 456
    Height = 280
    ReadOnly = True
    ScrollBars = ssVertical
    TabOrder = 0
  end
  object CloseButton: TButton
    Left = 389
    Top = 296
    Width = 75
    Height = 25
    Caption = 'Close'
    ModalResult = 1
    TabOrder = 1
  end
end
