# The dial parameters as a 342-byte record: init string, dial string first.
ui ask 295
ui expect 72 size 342 --strn 64 AT --strn 64 ATD*99#
