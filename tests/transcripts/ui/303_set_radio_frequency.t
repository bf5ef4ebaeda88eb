# The frequency in MHz as a float; stored once misc agrees, kept when it refuses.
ui ask 303 --f32 450.5
misc expect 55 --f32 450.5
misc answer 55 --u32 1
ui expect 52 --u32 1
ui ask 304
ui expect 62 --f32 450.5
ui ask 303 --f32 440.0
misc expect 55 --f32 440.0
misc answer 55 --u32 2
ui expect 52 --u32 2
ui ask 304
ui expect 62 --f32 450.5
