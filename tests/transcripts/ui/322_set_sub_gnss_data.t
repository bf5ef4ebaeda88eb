# Stored, and port, data id and frequency passed to gnss.
ui ask 322 --u32 2 --u32 15 --u32 9 --u32 7
gnss expect 38 --u32 2 --u32 15 --u32 9
ui expect 52 --u32 1
# A frequency outside 1-21 is refused and nothing goes to gnss.
ui ask 322 --u32 2 --u32 15 --u32 30 --u32 0
ui expect 52 --u32 2
gnss none 38
