unit Greeters;

{ Interface types as Delphi 3 and later write them. }

interface

type
  IShape = interface;

  IGreeter = interface(IUnknown)
    ['{6E0B1C3A-6F2D-4F4B-9C31-2B1D5A7E8F01}']
    function Greet(const Name: string): string;
    procedure SetLoud(Value: Boolean);
  end;

  IShape = interface
    function Area: Double;
  end;

  IEmpty = interface end;

  IAutomated = dispinterface
    ['{6E0B1C3A-6F2D-4F4B-9C31-2B1D5A7E8F02}']
    property Count: Integer dispid 1;
    procedure Reset; dispid 2;
  end;

  TGreeter = class(TInterfacedObject, IGreeter)
  private
    FLoud: Boolean;
  public
    function Greet(const Name: string): string;
    procedure SetLoud(Value: Boolean);
  end;

  TSquare = class(TInterfacedObject, IShape)
    FSide: Double;
    constructor Create(Side: Double);
    function Area: Double;
  end;

function MakeGreeter: IGreeter;

implementation

function TGreeter.Greet(const Name: string): string;
begin
  if FLoud then
    Result := 'HELLO, ' + Name + '!'
  else
    Result := 'Hello, ' + Name;
end;

procedure TGreeter.SetLoud(Value: Boolean);
begin
  FLoud := Value;
end;

constructor TSquare.Create(Side: Double);
begin
  inherited Create;
  FSide := Side;
end;

function TSquare.Area: Double;
begin
  Result := FSide * FSide;
end;

function MakeGreeter: IGreeter;
begin
  Result := TGreeter.Create;
end;

end.
