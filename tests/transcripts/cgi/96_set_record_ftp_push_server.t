cgi ask 96 --u32 2 --strn 20 office --hex c0a80a05 --u32 21 --strn 20 /up --strn 20 ftpuser --strn 20 ftppw --strn 20 /mnt
cgi expect 105 --u32 1
cgi ask 97 --u32 2
cgi expect 83 --u32 2 --strn 20 office --hex c0a80a05 --u32 21 --strn 20 /up --strn 20 ftpuser --strn 20 ftppw --strn 20 /mnt
# A directory that would break a line is refused.
cgi ask 96 --u32 2 --strn 20 office --hex c0a80a05 --u32 21 --hex 2f0a78
cgi expect 105 --u32 2
