# The stored Ethernet address set, network order, then a reserved word.
ui ask 284
ui expect 53 --hex c0a80a0a --hex c0a80a01 --hex ffffff00 --hex c0a80a01 --u32 0
