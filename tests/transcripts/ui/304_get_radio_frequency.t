ui ask 304
ui expect 62 --f32 463.125
