dsm ask 245 --strn 154 ppk-start
file expect 44 --strn 154 ppk-start
file answer 44 --u32 1
dsm expect 99 --u32 1
