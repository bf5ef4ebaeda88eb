# Saved, then "reboot" runs; the panel gets no answer.
ui ask 282 --u32 0
called reboot
ui none
