# Channel, then its frequency in MHz.
ui ask 314
ui expect 67 --u32 0 --f32 463.125
