# A whole dial-parameter record; the query gives it back.
ui ask 351 --strn 64 AT+X --strn 64 ATD*98# --strn 64 acc --strn 64 pw --strn 64 apn.net --strn 20 "" --u8 0 --u8 0
ui expect 52 --u32 1
ui ask 295
ui expect 72 size 342 --strn 64 AT+X --strn 64 ATD*98# --strn 64 acc --strn 64 pw --strn 64 apn.net
