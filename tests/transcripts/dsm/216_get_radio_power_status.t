# Answered with id 99: the radio starts off (3).
dsm ask 216
dsm expect 99 --u32 3
