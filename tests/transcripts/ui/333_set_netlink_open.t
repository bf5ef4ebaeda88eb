# Link 2's stored settings go to dsm; its result is relayed.
ui ask 333 --u32 2
dsm expect 73 size 272 --u32 2 --u32 0 --u32 2101 --u32 0
dsm answer 73 --u32 1
ui expect 52 --u32 1
# A link that does not exist is refused at once.
ui ask 333 --u32 40
ui expect 52 --u32 2
dsm none
