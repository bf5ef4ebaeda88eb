dsm ask 199
dsm expect 42 --i32 1 --i32 1 --i32 1 --i32 0 --i32 1 --i32 0 --i32 4
