[CDF]
Version=3.0

[Chip]
Name=Demo-1
Rows=4
Cols=4
NumberOfUnits=1

[Unit1_Block1]
Name=probe_set_1
BlockNumber=1
NumCells=2
CellHeader=X	Y	PROBE	FEAT	QUAL	EXPOS	POS	CBASE	PBASE	TBASE	ATOM	INDEX
Cell1=1	2	N	control	probe_set_1	0	13	A	T	A	0	9
Cell2=1	3	N	control	probe_set_1	0	13	T	T	A	0	13

[Unit1]
Name=probe_set_1
NumberBlocks=1
