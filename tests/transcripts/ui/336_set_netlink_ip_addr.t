# {link, ip, port, is_host, host}: a host name is stored as text.
ui ask 336 --u32 1 --u32 0 --u32 2102 --u32 1 --strn 48 caster.example
ui expect 52 --u32 1
ui ask 337 --u32 1
ui expect 76 --u32 1 --u32 0 --u32 2102 --u32 1 --strn 48 caster.example
