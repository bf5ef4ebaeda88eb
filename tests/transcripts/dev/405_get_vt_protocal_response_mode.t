# The stored senior mode and boot recovery come back under answer id 5, to the
# module the request names.
dsm ask 405 --u32 2
dsm expect 5 --u32 0 --u32 0
ui ask 404 --u32 5 --u32 1 --u32 0
dsm expect 106 --u32 1 --u32 0
ui expect 2 --u32 1
cgi ask 405 --u32 6
cgi expect 5 --u32 1 --u32 0
