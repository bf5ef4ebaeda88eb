dsm ask 198 --i32 1 --i32 0 --i32 1 --i32 1 --i32 0 --i32 1 --i32 2
gnss expect 46 --i32 1 --i32 0 --i32 1 --i32 1 --i32 0 --i32 1 --i32 2
gnss answer 46 --u32 1
dsm expect 99 --u32 1
dsm ask 199
dsm expect 42 --i32 1 --i32 0 --i32 1 --i32 1 --i32 0 --i32 1 --i32 2
