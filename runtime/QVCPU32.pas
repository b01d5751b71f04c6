unit QVCPU32;

{ The profiler run-time of prepared Delphi 2.0 projects. The body is shared with QVCPU16
  and keeps to what both compilers accept; see QVPROF.INC. }

{$IFDEF FPC}
  {$MODE DELPHI}
{$ENDIF}

{$I QVPROF.INC}
