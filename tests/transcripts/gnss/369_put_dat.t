# Read and dropped: nobody hears of it.
gnss ask 369 --u32 15 --f64 1.0
gnss none 300
ui none 300
