# The account of link 0 goes with its open to dsm.
ui ask 340 --u32 0 --strn 36 user1 --strn 36 secret1
ui expect 52 --u32 1
ui ask 333 --u32 0
dsm expect 73 size 272 --u32 0 --u32 0 --u32 2101 --u32 0 --strn 48 0.0.0.0 --u32 2 --strn 132 "" --strn 36 user1 --strn 36 secret1
