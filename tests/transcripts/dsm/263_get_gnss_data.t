# A dop sample relayed whole.
dsm ask 263 --u32 17
gnss expect 36 --u32 17
gnss answer 36 --u32 1 --u32 17 --f32 1.5 --f32 0.9 --f32 1.2 --f32 0.8
dsm expect 88 size 6156 --u32 1 --u32 17 --f32 1.5 --f32 0.9 --f32 1.2 --f32 0.8
# gnss has none: status 2, data id 0, zero sample.
dsm ask 263 --u32 17
gnss expect 36 --u32 17
gnss answer 36 --u32 4 --u32 17 --f32 1.5
dsm expect 88 size 6156 --u32 2 --u32 0 --u32 0
