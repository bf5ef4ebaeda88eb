# {port, data id}: the stored frequency of the panel's port 1 for gga (13).
ui ask 322 --u32 1 --u32 13 --u32 9 --u32 0
gnss expect 38 --u32 13 --u32 9 --u32 0
ui expect 52 --u32 1
ui ask 321 --u32 1 --u32 13
ui expect 70 --u32 1 --u32 13 --u32 9 --u32 0
# Nothing stored for gsv (14): frequency 0.
ui ask 321 --u32 1 --u32 14
ui expect 70 --u32 1 --u32 14 --u32 0 --u32 0
