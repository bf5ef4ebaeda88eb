cgi ask 147
cgi expect 98 size 104 --strn 100 /data/app/log/q19.log
