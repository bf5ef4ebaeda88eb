# {stream, data id}: gnss produces eph (12) at the automatic rate (code 3).
file ask 363 --u32 1 --u32 12
gnss expect 38 --u32 12 --u32 3 --u32 0
file none 300
