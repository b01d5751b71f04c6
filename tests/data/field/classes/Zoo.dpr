program Zoo;

uses
  SysUtils,
  Animals in 'Animals.pas',
  Keeper in 'Keeper.pas';

var
  K: TKeeper;
begin
  K := TKeeper.Create('Mia');
  try
    K.Adopt(TDog.Create('Rex'));
    K.Adopt(TCat.Create('Tom'));
    K.Adopt(TPuppy.Create('Bit'));
    K.Adopt(MakeAnimal(TCat, 'Kit'));
    K.Feed;
    Writeln(K.Name, ' keeps ', K.Count, ' animals, ', TAnimal.Created, ' created');
    Writeln('first is ', K[0].Describe);
  finally
    K.Free;
  end;
  Writeln('alive ', TAnimal.Created - TAnimal.Destroyed);
end.
