# A module asks for an alert mail: never answered.
file ask 407 --u32 4
file none 300
