@conf LogLevel debug
@conf ModuleList.dsm.Cloud "{\"Domain\":\"cloud.site.example\",\"Name\":\"site-7\",\"Password\":\"c10ud-pw\"}"
# Answered to the module named in the first word, not to the sender.
cgi ask 430 --u32 5
ui expect 17 size 360 --strn 120 cloud.site.example --strn 120 site-7 --strn 120 c10ud-pw
# Module 3 is not a requester of the shared set: logged, no answer anywhere.
cgi ask 430 --u32 3
log contains "unsupport mod id3"
misc none 200
cgi none 200
