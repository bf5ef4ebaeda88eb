# The compatible plan: counts, then low, mid and high bands; a zero tail.
cgi ask 411 --u32 6
cgi expect 8 size 456 --u32 3 --u32 3 --u32 3 --u32 1 --f32 410.125 --u8 1
