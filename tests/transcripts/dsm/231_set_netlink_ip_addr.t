dsm ask 231 --u32 1 --hex c0a80105 --u32 2102 --u32 0 --strn 48 ""
dsm expect 99 --u32 1
dsm ask 232 --u32 1
dsm expect 58 --u32 1 --hex c0a80105 --u32 2102 --u32 0 --strn 48 192.168.1.5
