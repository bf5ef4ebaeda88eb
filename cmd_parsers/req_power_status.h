// The power-status query of the web and the panel: forwarded to misc by the
// power-status action, whose answers also drive the battery and external-power
// mails. The row names the answer id and the first wait.
#pragma once
#include "cmd_parsers/req_engine.h"

req_reply req_get_power_status(const req_ctx &ctx);
