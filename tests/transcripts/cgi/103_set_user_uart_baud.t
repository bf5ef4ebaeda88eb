cgi ask 103 --u32 1 --u32 9600
dsm expect 91 --u32 1 --u32 9600
dsm answer 91 --u32 1
cgi expect 105 --u32 1
cgi ask 104 --u32 1
cgi expect 111 --u32 1 --u32 9600
