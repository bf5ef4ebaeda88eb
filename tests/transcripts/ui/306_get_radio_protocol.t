# "velta" is code 1.
ui ask 306
ui expect 63 --u32 1
