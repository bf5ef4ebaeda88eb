# The copy's path; the copy holds the configuration.
cgi ask 134
cgi expect 109 size 100 --strn 100 /tmp/copy.cfg
file /tmp/copy.cfg contains 7xx7xx7
