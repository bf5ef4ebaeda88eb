# Registered without a parser: logged, never answered.
cgi ask 358 --u32 6
cgi none 200
