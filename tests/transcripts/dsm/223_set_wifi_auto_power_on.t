dsm ask 223 --u32 0
dsm expect 99 --u32 1
dsm ask 224
dsm expect 53 --u32 0
