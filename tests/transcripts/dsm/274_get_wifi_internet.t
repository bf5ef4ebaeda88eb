# The start-up switches Wi-Fi sharing on; the query reads the stored switch.
dsm ask 274
dsm expect 55 --u32 1
