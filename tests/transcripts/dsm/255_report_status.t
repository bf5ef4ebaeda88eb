# dsm's data state drives the panel's data light; never answered.
dsm ask 255 --u32 1
ui expect 35 --u32 1
dsm ask 255 --u32 0
ui expect 36 --u32 0
dsm none 300
