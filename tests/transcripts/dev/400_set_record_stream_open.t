# A valid position: the stream takes the raw data, the recorder opens it, the panel's light goes on.
dsm ask 400 --u32 2 --u32 2
gnss expect 36 size 15
gnss answer 36 --u32 1 --f64 30.5 --f64 114.25 --f64 20
# gnss makes raw at 1 Hz and the ephemerides at the automatic rate for it.
gnss expect 38 --u32 11 --u32 9 --u32 0
gnss expect 38 --u32 24 --u32 9 --u32 0
gnss expect 38 --u32 12 --u32 3 --u32 0
gnss expect 38 --u32 25 --u32 3 --u32 0
4 expect 40 size 212 --u32 2 --u32 2
4 answer 40 --u32 1
ui expect 34 --u32 1
dsm expect 2 --u32 1
log contains "blh is vaild"
# An invalid position: the stream is not registered nor opened.
dsm ask 400 --u32 2 --u32 3
gnss expect 36 size 15
gnss answer 36 --u32 0 --f64 0 --f64 0 --f64 0
dsm expect 2 --u32 2
4 none 300
log contains "Record id 3 : no valid position"
