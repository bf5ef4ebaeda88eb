# "cors-caster" of link 0.
ui ask 339 --u32 0
ui expect 77 size 8 --u32 0
