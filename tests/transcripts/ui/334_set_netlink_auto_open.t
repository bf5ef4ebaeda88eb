# {link, on}: link 0 takes it, a link that does not exist is refused.
ui ask 334 --u32 0 --u32 1
ui expect 52 --u32 1
ui ask 334 --u32 40 --u32 1
ui expect 52 --u32 2
