# The address set is stored and read back by the query.
ui ask 283 --hex c0a80105 --hex c0a80101 --hex ffff0000 --hex 08080808 --u32 0
ui expect 52 --u32 1
ui ask 284
ui expect 53 --hex c0a80105 --hex c0a80101 --hex ffff0000 --hex 08080808 --u32 0
