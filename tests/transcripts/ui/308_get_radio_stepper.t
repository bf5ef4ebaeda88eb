# "12p5" is code 2.
ui ask 308
ui expect 64 --u32 2
