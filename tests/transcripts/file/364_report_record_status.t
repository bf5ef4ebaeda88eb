# {stream, status}: recording (3) lights the recording light with 4.
file ask 364 --u32 1 --u32 3
ui expect 34 --u32 4
# Stopped (1) and idle (0) with 5.
file ask 364 --u32 1 --u32 1
ui expect 34 --u32 5
file ask 364 --u32 1 --u32 0
ui expect 34 --u32 5
# Any other status lights nothing; the recorder is never answered.
file ask 364 --u32 1 --u32 7
ui none
file none 300
