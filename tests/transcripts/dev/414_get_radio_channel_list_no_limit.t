@file /data/app/conf/radio_channel.cfg "L1:450.0000,R"
cgi ask 414 --u32 6
cgi expect 9 size 504 --u32 1 --f32 450 --u8 1
