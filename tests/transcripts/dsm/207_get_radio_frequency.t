dsm ask 207
dsm expect 46 --f32 463.125
