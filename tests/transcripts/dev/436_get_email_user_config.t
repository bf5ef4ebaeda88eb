# The stored sender account: name (50), password (20), server (50).
@conf ModuleList.misc.NetMng.MailUserConfig "{\"Name\":\"alerts@site.example\",\"Password\":\"m41l-pw\",\"Server\":\"smtp.site.example\"}"
cgi ask 436 --u32 6
cgi expect 20 size 120 --strn 50 alerts@site.example --strn 20 m41l-pw --strn 50 smtp.site.example
