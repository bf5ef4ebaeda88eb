# The stored antenna: type index, measuring method (slant height: 3), height,
# name, number and maker, all different from the factory's.
@conf ModuleList.gnss.AntennaInfo "{\"ant_type_index\":3,\"ant_method\":\"slant_height\",\"ant_height\":1.5,\"ant_name\":\"KRN-A1\",\"ant_num\":\"N42\",\"ant_factory\":\"ACME\"}"
cgi ask 144
cgi expect 116 size 112 --u32 3 --u32 3 --f32 1.5 --strn 32 KRN-A1 --strn 32 N42 --strn 32 ACME
