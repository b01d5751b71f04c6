unit Animals;

interface

uses SysUtils;

type
  TAnimal = class;
  TAnimalClass = class of TAnimal;
  TSoundEvent = procedure(Sender: TAnimal; const Sound: string) of object;

  TAnimal = class(TObject)
  private
    FName: string;
    FMeals: Integer;
    FOnSound: TSoundEvent;
    function GetTitle: string;
  protected
    function Sound: string; virtual; abstract;
    procedure SetName(const Value: string); virtual;
  public
    constructor Create(const AName: string); virtual;
    destructor Destroy; override;
    class function Created: Integer;
    class function Destroyed: Integer;
    function Describe: string; virtual;
    procedure Eat;
    property Name: string read FName write SetName;
    property Title: string read GetTitle;
    property Meals: Integer read FMeals;
    property OnSound: TSoundEvent read FOnSound write FOnSound;
  end;

  TDog = class(TAnimal)
  protected
    function Sound: string; override;
  end;

  TCat = class(TAnimal)
  protected
    function Sound: string; override;
  public
    function Describe: string; override;
  end;

  TPuppy = class(TDog)
  protected
    function Sound: string; override;
    procedure SetName(const Value: string); override;
  end;

function MakeAnimal(AClass: TAnimalClass; const AName: string): TAnimal;

implementation

var
  CreatedCount, DestroyedCount: Integer;

constructor TAnimal.Create(const AName: string);
begin
  inherited Create;
  SetName(AName);
  Inc(CreatedCount);
end;

destructor TAnimal.Destroy;
begin
  Inc(DestroyedCount);
  inherited Destroy;
end;

class function TAnimal.Created: Integer;
begin
  Result := CreatedCount;
end;

class function TAnimal.Destroyed: Integer;
begin
  Result := DestroyedCount;
end;

function TAnimal.GetTitle: string;
begin
  Result := ClassName + ' ' + FName;
end;

procedure TAnimal.SetName(const Value: string);
begin
  FName := Value;
end;

function TAnimal.Describe: string;
begin
  Result := Title + ' says ' + Sound;
end;

procedure TAnimal.Eat;
begin
  Inc(FMeals);
  if Assigned(FOnSound) then FOnSound(Self, Sound);
end;

function TDog.Sound: string;
begin
  Result := 'woof';
end;

function TCat.Sound: string;
begin
  Result := 'meow';
end;

function TCat.Describe: string;
begin
  Result := inherited Describe + ' (ignores you)';
end;

function TPuppy.Sound: string;
begin
  Result := 'yip ' + inherited Sound;
end;

procedure TPuppy.SetName(const Value: string);
begin
  inherited SetName(LowerCase(Value));
end;

function MakeAnimal(AClass: TAnimalClass; const AName: string): TAnimal;
begin
  Result := AClass.Create(AName);
end;

end.
