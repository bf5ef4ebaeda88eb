# Factory value "2g_3g_auto".
cgi ask 6
cgi expect 33 --u32 3
