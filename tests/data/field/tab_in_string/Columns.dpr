program Columns;

procedure Row(const A, B: string);
begin
	Writeln(A, '	', B);
end;

begin
	Row('name', 'value');
	Row('x', '1');
end.
