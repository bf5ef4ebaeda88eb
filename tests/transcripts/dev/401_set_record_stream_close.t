dsm ask 401 --u32 2 --u32 1
4 expect 41 --u32 1
4 answer 41 --u32 1
ui expect 34 --u32 0
dsm expect 2 --u32 1
log contains "Record id 1 switch off"
# A stream id outside 1-8 is refused at once.
dsm ask 401 --u32 2 --u32 9
dsm expect 2 --u32 2
4 none 200
