unit Bins;

interface

{$I bin.inc}

implementation

{$I binimpl.inc}

end.
