# A whole dial-parameter record; the query gives it back.
ui ask 351 --strn 64 AT+X --strn 64 ATD*98# --strn 64 acc --strn 64 pw --strn 64 apn.net --strn 20 "" --u8 0 --u8 0
ui expect 52 --u32 1
ui ask 295
ui expect 72 size 342 --strn 64 AT+X --strn 64 ATD*98# --strn 64 acc --strn 64 pw --strn 64 apn.net
# A dial text with a line break is refused and the stored record stays.
ui ask 351 --strn 64 AT --hex 41544426 --hex 0a --strn 59 "" --strn 64 acc --strn 64 pw --strn 64 apn.net --strn 20 "" --u8 0 --u8 0
ui expect 52 --u32 2
ui ask 295
ui expect 72 size 342 --strn 64 AT+X --strn 64 ATD*98#
