# The recorder's 36-byte status of one stream.
ui ask 329 --u32 2
file expect 42 --u32 2
file answer 42 --u32 2 --u32 3 --u32 100
ui expect 84 size 36 --u32 2 --u32 3 --u32 100
