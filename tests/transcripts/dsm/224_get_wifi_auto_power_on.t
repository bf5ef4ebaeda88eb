dsm ask 224
dsm expect 53 --u32 1
