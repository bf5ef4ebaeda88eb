# The stream number, then the 208-byte record (its recordId first).
ui ask 317 --u32 2
ui expect 69 size 212 --u32 2 --u32 2
# A stream outside 1..8 answers zeros.
ui ask 317 --u32 9
ui expect 69 size 212 zeros
