ui ask 429 --u32 5 --strn 120 cloud.example --strn 120 name --strn 120 secret
ui expect 2 --u32 1
ui ask 430 --u32 5
ui expect 17 --strn 120 cloud.example --strn 120 name --strn 120 secret
