// The 3G dial-on and dial-off members of the panel and the device stream: one
// chain of misc commands (dial status, then connect; or disconnect, then the
// Wi-Fi sharing) on one action, timed by the row's wait, answered once with
// the family's set result.
#pragma once
#include "cmd_parsers/req_engine.h"

req_reply req_dial_3g(const req_ctx &ctx, const req_family &family, bool on);
