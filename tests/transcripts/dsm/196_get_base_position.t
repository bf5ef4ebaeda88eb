dsm ask 196
dsm expect 38 --u32 1 --f64 0 --f64 0 --f64 0
