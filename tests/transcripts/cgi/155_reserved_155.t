# Registered without a parser: logged, never answered.
cgi ask 155
cgi none 200
