# Access point is mode 1.
ui ask 324
ui expect 78 --u32 1
