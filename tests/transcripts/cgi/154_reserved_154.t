# Registered without a parser: logged, never answered.
cgi ask 154
cgi none 200
