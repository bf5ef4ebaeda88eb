# 9600 baud is code 2.
ui ask 300
ui expect 60 --u32 2
