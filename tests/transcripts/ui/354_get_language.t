# Language, show time, then the OEM receiver type.
@file /data/app/conf/oem.cfg Rec_Type:R9
ui ask 354
ui expect 86 size 40 --u32 2 --u32 1 --strn 32 R9
