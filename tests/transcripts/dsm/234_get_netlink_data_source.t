@conf ModuleList.dsm.Link.2.DataSource "CMR"
dsm ask 234 --u32 2
dsm expect 59 --u32 2 --strn 132 CMR
