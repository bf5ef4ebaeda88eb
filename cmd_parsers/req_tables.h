// The family tables registered by the manager at start-up.
#pragma once
#include "cmd_parsers/req_engine.h"

extern const req_table kCgiTable;
extern const req_table kDevTable;
