program Registry;

uses
  SysUtils, Classes;

type
  TPlugin = class
  private
    FName: string;
    class function Counter: Integer;
  public
    constructor Create(const AName: string);
    class procedure Reset;
    class function Make(const AName: string): TPlugin;
    class function Kind: string; virtual;
    function Describe: string;
  end;

  TFilterPlugin = class(TPlugin)
  public
    class function Kind: string; override;
  end;

  TPluginClass = class of TPlugin;

var
  Made: Integer;

constructor TPlugin.Create(const AName: string);
begin
  inherited Create;
  FName := AName;
  Inc(Made);
end;

class function TPlugin.Counter: Integer;
begin
  Result := Made;
end;

class procedure TPlugin.Reset;
begin
  Made := 0;
end;

class function TPlugin.Make(const AName: string): TPlugin;
begin
  Result := Create(AName);
end;

class function TPlugin.Kind: string;
begin
  Result := 'plugin';
end;

class
function TFilterPlugin.Kind: string;
begin
  Result := 'filter';
end;

function TPlugin.Describe: string;
begin
  Result := Format('%s (%s, #%d)', [FName, Kind, Counter]);
end;

procedure Build(AClass: TPluginClass; const AName: string; List: TList);
begin
  List.Add(AClass.Make(AName));
end;

var
  List: TList;
  I: Integer;
begin
  TPlugin.Reset;
  List := TList.Create;
  try
    Build(TPlugin, 'alpha', List);
    Build(TFilterPlugin, 'beta', List);
    Build(TFilterPlugin, 'gamma', List);
    for I := 0 to List.Count - 1 do
      Writeln(TPlugin(List[I]).Describe);
  finally
    for I := 0 to List.Count - 1 do TObject(List[I]).Free;
    List.Free;
  end;
end.
