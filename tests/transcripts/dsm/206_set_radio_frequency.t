# misc gets the setting twice; dsm is answered once, after the first answer.
dsm ask 206 --f32 450.5
misc expect 55 --f32 450.5
misc answer 55 --u32 1
dsm expect 99 --u32 1
misc expect 55 --f32 450.5
misc answer 55 --u32 1
dsm none 300
dsm ask 207
dsm expect 46 --f32 450.5
# Refused by misc the first time: relayed, not stored; the repeat's answer still stores.
dsm ask 206 --f32 440.25
misc expect 55 --f32 440.25
misc answer 55 --u32 2
dsm expect 99 --u32 2
misc expect 55 --f32 440.25
misc answer 55 --u32 2
dsm none 300
dsm ask 207
dsm expect 46 --f32 450.5
