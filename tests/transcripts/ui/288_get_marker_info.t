# Marker name and antenna height of record stream 1.
@conf ModuleList.file.RecordStreamList[0].markerName "MK01"
@conf ModuleList.file.RecordStreamList[0].recordHigh "1.5"
ui ask 288
ui expect 83 size 40 --strn 24 MK01 --f32 1.5
