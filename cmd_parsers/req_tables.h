// The family tables registered by the manager at start-up.
#pragma once
#include "cmd_parsers/req_engine.h"

extern const req_table kCgiTable;
extern const req_table kDevTable;
extern const req_table kDevWorkModeTable;
extern const req_table kDevFwdTable;
extern const req_table kDsmTable;
extern const req_table kDsmFwdTable;
extern const req_table kDsmCustomTable;
extern const req_table kFileTable;
extern const req_table kUiTable;
extern const req_table kGnssTable;
extern const req_table kMiscTable;
// The GNSS data query's three twins, one per requesting family.
extern const req_table kCgiGnssQueryTable;
extern const req_table kDsmGnssQueryTable;
extern const req_table kUiGnssQueryTable;

// Every family table, in registration order (one line per family).
extern const req_table *const kMngFamilyTables[];
extern const uint32_t kMngFamilyTableCount;
// The row of a command id in these tables, and its family (nullptr when none);
// a plain lookup that needs no registration (tools).
const req_row *req_tables_row(uint32_t cmd_id, const req_family **family = nullptr);
