cgi ask 104 --u32 2
cgi expect 111 --u32 2 --u32 115200
