unit Keeper;

interface

uses
  Classes, Animals;

type
  TKeeper = class
  private
    FName: string;
    FAnimals: TList;
    FHeard: Integer;
    function GetAnimal(Index: Integer): TAnimal;
    function GetCount: Integer;
    procedure Heard(Sender: TAnimal; const Sound: string);
  public
    constructor Create(const AName: string);
    destructor Destroy; override;
    procedure Adopt(A: TAnimal);
    procedure Feed;
    property Name: string read FName;
    property Count: Integer read GetCount;
    property Animals[Index: Integer]: TAnimal read GetAnimal; default;
  end;

implementation

constructor TKeeper.Create(const AName: string);
begin
  inherited Create;
  FName := AName;
  FAnimals := TList.Create;
end;

destructor TKeeper.Destroy;
var
  I: Integer;
begin
  for I := FAnimals.Count - 1 downto 0 do
    TAnimal(FAnimals[I]).Free;
  FAnimals.Free;
  inherited Destroy;
end;

function TKeeper.GetAnimal(Index: Integer): TAnimal;
begin
  Result := TAnimal(FAnimals[Index]);
end;

function TKeeper.GetCount: Integer;
begin
  Result := FAnimals.Count;
end;

procedure TKeeper.Heard(Sender: TAnimal; const Sound: string);
begin
  Inc(FHeard);
  Writeln('  ', FName, ' hears ', Sender.Name, ': ', Sound);
end;

procedure TKeeper.Adopt(A: TAnimal);
begin
  A.OnSound := Heard;
  FAnimals.Add(A);
end;

procedure TKeeper.Feed;
var
  I: Integer;
begin
  for I := 0 to Count - 1 do
  begin
    Animals[I].Eat;
    if Animals[I] is TCat then
      Writeln('  ', (Animals[I] as TCat).Describe);
  end;
  Writeln('heard ', FHeard);
end;

end.
