# Status 1 lights the GNSS data light with 7; other values light nothing.
gnss ask 373 --u32 1
ui expect 36 --u32 7
gnss ask 373 --u32 2
ui none
gnss none 300
