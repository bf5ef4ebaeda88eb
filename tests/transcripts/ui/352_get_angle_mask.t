@conf ModuleList.gnss.AngleMask 15
ui ask 352
ui expect 71 --u8 15
