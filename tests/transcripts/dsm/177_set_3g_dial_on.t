# Relays misc's dial status; waits on a budget.
dsm ask 177 --u32 1
misc expect 37 --u32 1
misc answer 37 --u32 1
dsm expect 99 --u32 1
