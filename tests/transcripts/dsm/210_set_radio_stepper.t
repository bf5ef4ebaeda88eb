# misc gets the setting twice; dsm is answered once, after the first answer.
dsm ask 210 --u32 3
misc expect 57 --u32 3
misc answer 57 --u32 1
dsm expect 99 --u32 1
misc expect 57 --u32 3
misc answer 57 --u32 1
dsm none 300
dsm ask 211
dsm expect 48 --u32 3
