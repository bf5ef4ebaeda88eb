#include "cmd_parsers/req_tables.h"

#include <iterator>

const req_table *const kMngFamilyTables[] = {
    &kCgiTable,
    &kDevTable,
    &kFileTable,
};
const uint32_t kMngFamilyTableCount = std::size(kMngFamilyTables);
