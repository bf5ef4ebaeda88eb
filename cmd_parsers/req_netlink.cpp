/*
 * When a network-link open succeeds with result 1 and the request names link 0, stores that link's
 * settings as its RTK entry.
 */
#include "cmd_parsers/req_netlink.h"

#include "cmd_parsers/req_adapters.h"
#include "conf/conf_accessors.h"
#include "framework/vt_log.h"

void req_after_netlink_open(const req_ctx &ctx, uint32_t result)
{
    if (result != 1 || req_take<uint32_t>(ctx.param, ctx.param_len) != 0) {
        return;
    }
    if (conf_save_link_as_rtk() != 0) {
        VT_LOG(VT_LOG_ERROR, "conf_save_link_as_rtk() failure\n");
    }
}
