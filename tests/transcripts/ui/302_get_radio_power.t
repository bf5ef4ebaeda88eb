# "OP1" is code 1.
ui ask 302
ui expect 61 --u32 1
