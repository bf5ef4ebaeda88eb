# 19200 baud (code 3) once misc agrees.
ui ask 299 --u32 3
misc expect 53 --u32 3
misc answer 53 --u32 1
ui expect 52 --u32 1
ui ask 300
ui expect 60 --u32 3
