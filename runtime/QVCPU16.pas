unit QVCPU16;

{ The profiler run-time of prepared Delphi 1.0 projects. The body is shared with QVCPU32;
  QV16 keeps its tables within 64K segments and takes the 16-bit clock. }

{$DEFINE QV16}
{$IFDEF FPC}
  {$MODE DELPHI}
  {$H-}
{$ELSE}
  {$N+}
{$ENDIF}

{$I QVPROF.INC}
