dsm ask 171
dsm expect 37 --u32 3
