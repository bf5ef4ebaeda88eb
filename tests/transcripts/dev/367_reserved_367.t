# Registered without a parser: logged, never answered.
cgi ask 367 --u32 6
cgi none 200
