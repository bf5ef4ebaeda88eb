# Registered without a parser: logged, never answered.
cgi ask 157
cgi none 200
