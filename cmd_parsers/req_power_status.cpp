#include "cmd_parsers/req_power_status.h"

#include "action/power_status_query.h"
#include "table/power_status.h"

req_reply req_get_power_status(const req_ctx &ctx)
{
    power_status_requester req{ctx.requester, ctx.row->answer_id, ctx.act_id, ctx.cmd_id, ctx.row->wait.first};
    int rc = power_status_query_start(req);
    static const uint8_t kNone[1] = {};
    return rc == 0 ? reply_deferred() : (rc == -2 ? reply_payload(kNone, 0) : reply_drop());
}

void req_after_radio_power_on(const req_ctx &, uint32_t result)
{
    if (result == 1) {
        table_set_radio_power_status(POWER_STATUS_ON);
    }
}

void req_after_radio_power_off(const req_ctx &, uint32_t result)
{
    if (result == 1) {
        table_set_radio_power_status(POWER_STATUS_OFF);
    }
}

void req_after_wifi_power_off(const req_ctx &, uint32_t result)
{
    if (result == 1) {
        table_set_wifi_power_status(POWER_STATUS_OFF);
    }
}
