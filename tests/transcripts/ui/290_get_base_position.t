# Base mode code, then latitude, longitude and height.
@conf ModuleList.gnss.BasePosition.BaseMode "\"manual\""
@conf ModuleList.gnss.BasePosition.B 0.5
@conf ModuleList.gnss.BasePosition.L 1.25
@conf ModuleList.gnss.BasePosition.H 12.0
ui ask 290
ui expect 58 --u32 3 --f64 0.5 --f64 1.25 --f64 12.0
