cgi ask 137
cgi expect 110 size 250 --hex 312e352e343100
