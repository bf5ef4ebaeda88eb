# Saved at once, then the board reboots itself; never answered.
dsm ask 251
called reboot
dsm none 300
