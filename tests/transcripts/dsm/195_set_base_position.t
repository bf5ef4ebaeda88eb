dsm ask 195 --u32 3 --f64 30.5 --f64 114.25 --f64 20
gnss expect 43 --u32 3 --f64 30.5 --f64 114.25 --f64 20
gnss answer 43 --u32 1
dsm expect 99 --u32 1
dsm ask 196
dsm expect 38 --u32 3 --f64 30.5 --f64 114.25 --f64 20
