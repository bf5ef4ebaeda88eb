# Storage figures in whole MB: 20 bytes whatever the sandbox's mounts hold.
ui ask 285
ui expect 54 size 20
