// The family tables registered by the manager at start-up.
#pragma once
#include "cmd_parsers/req_engine.h"

extern const req_table kCgiTable;
extern const req_table kDevTable;
extern const req_table kFileTable;

// Every family table, in registration order (one line per family).
extern const req_table *const kMngFamilyTables[];
extern const uint32_t kMngFamilyTableCount;
