# Stored once misc agrees; misc's refusal is relayed and changes nothing.
dsm ask 172 --u32 4
misc expect 40 --u32 4
misc answer 40 --u32 1
dsm expect 99 --u32 1
dsm ask 171
dsm expect 37 --u32 4
dsm ask 172 --u32 1
misc expect 40 --u32 1
misc answer 40 --u32 2
dsm expect 99 --u32 2
dsm ask 171
dsm expect 37 --u32 4
