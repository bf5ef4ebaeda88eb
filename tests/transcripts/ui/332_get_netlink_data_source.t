# The data source of RTK type 1 ("cors-caster").
ui ask 332 --u32 1
ui expect 74 size 136 --u32 1 --strn 132 CMR
