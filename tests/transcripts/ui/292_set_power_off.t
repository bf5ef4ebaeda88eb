# Every record stream is closed first; the power goes after the eighth answer,
# with the request's value.
ui ask 292 --u32 5
file expect 41 --u32 1
file expect 41 --u32 2
file expect 41 --u32 3
file expect 41 --u32 4
file expect 41 --u32 5
file expect 41 --u32 6
file expect 41 --u32 7
file expect 41 --u32 8
file answer 41 --u32 1
file answer 41 --u32 1
file answer 41 --u32 1
file answer 41 --u32 1
file answer 41 --u32 1
file answer 41 --u32 1
file answer 41 --u32 1
misc none
file answer 41 --u32 1
misc expect 74 --u32 5
misc none
ui none 300
