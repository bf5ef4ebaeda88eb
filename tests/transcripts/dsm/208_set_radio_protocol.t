# misc gets the setting twice; dsm is answered once, after the first answer.
dsm ask 208 --u32 3
misc expect 56 --u32 3
misc answer 56 --u32 1
dsm expect 99 --u32 1
misc expect 56 --u32 3
misc answer 56 --u32 1
dsm none 300
dsm ask 209
dsm expect 47 --u32 3
