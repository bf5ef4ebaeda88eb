# A radio correction block (51) goes to gnss whole (6152 bytes) and to the
# modules that asked for it: misc and dsm always get their packet.
misc ask 398 --u32 51 --u32 4 --hex deadbeef
gnss expect 40 size 6152 --u32 51 --u32 4 --hex deadbeef
misc expect 79
dsm expect 90
# A length beyond 6144 is refused: nothing goes on.
misc ask 398 --u32 51 --u32 7000
gnss none
