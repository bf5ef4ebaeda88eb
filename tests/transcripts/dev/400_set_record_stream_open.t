# A valid position: the stream takes the raw data, the recorder opens it, the panel's light goes on.
dsm ask 400 --u32 2 --u32 2
gnss expect 36 size 15
gnss answer 36 --u32 1 --f64 30.5 --f64 114.25 --f64 20
gnss expect 38 size 12 --u32 11
file expect 40 size 212 --u32 2 --u32 2
file answer 40 --u32 1
ui expect 34 --u32 1
dsm expect 2 --u32 1
log contains "blh is vaild"
