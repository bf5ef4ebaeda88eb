# Step 0 asks for the flash information, any other step for the record information; answered with id 104.
dsm ask 262 --u32 0
file expect 36 --u32 0
file answer 36 --u32 7 --u32 8
dsm expect 104 size 24 --u32 7 --u32 8
dsm ask 262 --u32 1
file expect 37 --u32 1
file answer 37 --u32 9
dsm expect 104 size 24 --u32 9
