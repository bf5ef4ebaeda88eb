ui ask 409 --u32 5
ui expect 7 size 850 --u32 2 --hex c0a80101 --u32 8765 --u32 0 --strn 256 192.168.1.1 --strn 322 CMR --strn 128 - --strn 128 -
