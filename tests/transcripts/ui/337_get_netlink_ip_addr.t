# Link 0's stored address: 0.0.0.0, port 2101.
ui ask 337 --u32 0
ui expect 76 size 64 --u32 0 --u32 0 --u32 2101 --u32 0
