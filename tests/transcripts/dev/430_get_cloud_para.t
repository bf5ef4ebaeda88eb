@conf LogLevel debug
# Answered to the module named in the first word, not to the sender.
cgi ask 430 --u32 5
ui expect 17 size 360
# Module 3 is not a requester of the shared set: logged, no answer anywhere.
cgi ask 430 --u32 3
log contains "unsupport mod id3"
misc none 200
cgi none 200
