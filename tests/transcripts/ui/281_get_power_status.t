# misc's 20-byte power status is relayed to the panel.
ui ask 281
misc expect 73 size 4
misc answer 73 --u32 2 --f32 80.5 --f32 0 --u32 0 --u32 0
ui expect 48 --u32 2 --f32 80.5 --f32 0 --u32 0 --u32 0
