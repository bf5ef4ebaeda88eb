# Factory 192.168.10.10 / .1 / 255.255.255.0 / .1, network order.
cgi ask 110
cgi expect 104 --hex c0a80a0a --hex c0a80a01 --hex ffffff00 --hex c0a80a01 --u32 0
