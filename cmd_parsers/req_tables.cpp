#include "cmd_parsers/req_tables.h"

#include <iterator>

const req_table *const kMngFamilyTables[] = {
    &kCgiTable,
    &kDevTable,
    &kDevWorkModeTable,
    &kDevFwdTable,
    &kDsmTable,
    &kDsmFwdTable,
    &kDsmCustomTable,
    &kFileTable,
    &kUiTable,
    &kGnssTable,
    &kMiscTable,
    &kCgiGnssQueryTable,
    &kDsmGnssQueryTable,
    &kUiGnssQueryTable,
};
const uint32_t kMngFamilyTableCount = std::size(kMngFamilyTables);
