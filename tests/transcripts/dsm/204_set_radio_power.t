# misc gets the setting twice; dsm is answered once, after the first answer.
dsm ask 204 --u32 2
misc expect 54 --u32 2
misc answer 54 --u32 1
dsm expect 99 --u32 1
misc expect 54 --u32 2
misc answer 54 --u32 1
dsm none 300
dsm ask 205
dsm expect 45 --u32 2
