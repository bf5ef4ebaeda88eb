# Stored, never answered.
dsm ask 270 --u32 3
dsm none 300
dsm ask 271
dsm expect 100 --u32 3
