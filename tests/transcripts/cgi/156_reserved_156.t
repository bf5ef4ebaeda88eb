# Registered without a parser: logged, never answered.
cgi ask 156
cgi none 200
