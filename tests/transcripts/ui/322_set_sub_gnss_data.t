# Stored, and gnss asked for gga (13) at 1 Hz (code 9) on the publish action.
ui ask 322 --u32 2 --u32 13 --u32 9 --u32 0
gnss expect 38 --u32 13 --u32 9 --u32 0
ui expect 52 --u32 1
# A frequency outside 1-21 is refused and nothing goes to gnss.
ui ask 322 --u32 2 --u32 13 --u32 30 --u32 0
ui expect 52 --u32 2
gnss none
