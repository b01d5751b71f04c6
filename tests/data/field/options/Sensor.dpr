program Sensor;

uses
  SysUtils,
  Probe,
  Filter;

begin
  {$IFDEF TRACE}
  Writeln('tracing on');
  {$ENDIF}
  Feed([3, 9, 4, 12, 8]);
  Writeln('mean ', Mean:0:2);
  {$IFDEF RELEASE}
  Writeln('release build');
  {$ELSE}
  Writeln('debug build, peak ', Peak);
  {$ENDIF}
end.
