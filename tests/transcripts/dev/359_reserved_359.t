# Registered without a parser: logged, never answered.
cgi ask 359 --u32 6
cgi none 200
