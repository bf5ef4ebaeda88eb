# The dial record goes to misc from the store.
cgi ask 7
misc expect 34 size 342 --strn 64 AT --strn 64 ATD*99#
misc answer 34 --u32 1
cgi expect 105 --u32 1
