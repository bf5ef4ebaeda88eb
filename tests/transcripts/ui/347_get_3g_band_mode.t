# "2g_3g_auto" is code 3.
ui ask 347
ui expect 82 --u32 3
