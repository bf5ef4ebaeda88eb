# Answered with id 96; stored once dsm agrees.
dsm ask 246 --u32 1 --u32 9600
dsm expect 91 --u32 1 --u32 9600
dsm answer 91 --u32 1
dsm expect 96 --u32 1
dsm ask 247 --u32 1
dsm expect 102 --u32 1 --u32 9600
