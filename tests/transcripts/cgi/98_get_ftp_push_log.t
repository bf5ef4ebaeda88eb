@file /mnt/repo/push_log/ftp_push.log "push ok a.dat"
# File size, length of the text, then the end of the log.
cgi ask 98
cgi expect 84 size 1032 --u32 13 --u32 13 --str "push ok a.dat"
