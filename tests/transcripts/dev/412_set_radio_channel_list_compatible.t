cgi ask 412 --u32 6 --u32 2 --u32 0 --u32 0 --u32 0 --f32 451 --u8 1 --hex 000000 --u32 1 --f32 452 --u8 2 --hex 000000 --strn 300 ""
cgi expect 8 --u32 1
file /data/app/conf/radio_channel.cfg contains "451.0000"
cgi ask 411 --u32 6
cgi expect 8 size 456 --u32 2 --u32 0 --u32 0
# A band count above 9 is refused.
cgi ask 412 --u32 6 --u32 10
cgi expect 8 --u32 2
