@file /sys/class/leds/LED23/brightness 255
# The Wi-Fi light is lit: the Wi-Fi is on, whatever the power table says.
dsm ask 225
dsm expect 54 --u32 2
