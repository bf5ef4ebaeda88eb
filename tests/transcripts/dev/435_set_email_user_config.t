cgi ask 435 --u32 6 --strn 50 sender@example.org --strn 20 pw --strn 50 smtp.example.org
cgi expect 2 --u32 1
cgi ask 436 --u32 6
cgi expect 20 --strn 50 sender@example.org --strn 20 pw --strn 50 smtp.example.org
