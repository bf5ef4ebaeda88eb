/*
 * Lists every family table and finds a command's row by scanning them in order. The first table
 * holding the id wins, so an id present in two tables resolves to the earlier one.
 */
#include "cmd_parsers/req_tables.h"

#include <iterator>

const req_table *const kMngFamilyTables[] = {
    &kCgiTable,    &kDevTable,          &kDevWorkModeTable,  &kDevFwdTable,      &kDsmTable,
    &kDsmFwdTable, &kDsmCustomTable,    &kFileTable,         &kUiTable,          &kGnssTable,
    &kMiscTable,   &kCgiGnssQueryTable, &kDsmGnssQueryTable, &kUiGnssQueryTable,
};
const uint32_t kMngFamilyTableCount = std::size(kMngFamilyTables);

const req_row *req_tables_row(uint32_t cmd_id, const req_family **family)
{
    for (uint32_t t = 0; t < kMngFamilyTableCount; ++t) {
        const req_table &tab = *kMngFamilyTables[t];
        for (uint32_t i = 0; i < tab.count; ++i) {
            if (tab.rows[i].cmd_id == cmd_id) {
                if (family != nullptr) {
                    *family = tab.family;
                }
                return &tab.rows[i];
            }
        }
    }
    // No table holds the id; family is left as the caller passed it.
    return nullptr;
}
