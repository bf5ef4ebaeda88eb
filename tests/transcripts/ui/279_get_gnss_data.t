# A sample of blh (15) is relayed whole: status, data id, 6148 bytes.
ui ask 279 --u32 15
gnss expect 36 --u32 15
gnss answer 36 --u32 1 --u32 15 --f64 0.5 --f64 1.5 --f64 20.0
ui expect 47 size 6156 --u32 1 --u32 15 --f64 0.5 --f64 1.5 --f64 20.0
# gnss has none: its status with the asked data id and a zero sample.
ui ask 279 --u32 17
gnss expect 36 --u32 17
gnss answer 36 --u32 3 --u32 0 --f64 9.0
ui expect 47 size 6156 --u32 3 --u32 17 --f64 0
# Data id 66 is answered at once, empty, and nothing goes to gnss.
ui ask 279 --u32 66
ui expect 47 size 6156 zeros
gnss none
