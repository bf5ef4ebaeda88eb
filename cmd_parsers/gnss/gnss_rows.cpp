// GNSS board family: reports of the GNSS board process (module 1), never answered.
#include <cstring>
#include <iterator>

#include "action/base_position_apply.h"
#include "action/panel_lights.h"
#include "cmd_parsers/req_engine.h"
#include "cmd_parsers/req_tables.h"
#include "conf/conf_records.h"

namespace
{
// A data block the board puts: read and dropped.
req_reply put_dat(const req_ctx &)
{
    return reply_none();
}

// The board found an automatic base position by itself: stored as it is.
req_reply set_auto_base_position(const req_ctx &ctx)
{
    conf_base_position pos{};
    std::memcpy(&pos, ctx.param, sizeof(pos));
    base_position_store_auto(pos);
    return reply_none();
}

// Status 1 lights the panel's GNSS data light.
req_reply report_status(const req_ctx &ctx)
{
    uint32_t status = 0;
    std::memcpy(&status, ctx.param, sizeof(status));
    ui_led_from_gnss_status(status);
    return reply_none();
}

const req_row kGnssRows[] = {
    {.cmd_id = 369, .verb = "put_dat", .shape = REQ_CUSTOM, .parser = put_dat, .no_answer = true},
    {.cmd_id = 372,
     .verb = "set_auto_base_position",
     .shape = REQ_CUSTOM,
     .req_len = sizeof(conf_base_position),
     .parser = set_auto_base_position,
     .no_answer = true},
    {.cmd_id = 373,
     .verb = "report_status",
     .shape = REQ_CUSTOM,
     .req_len = 4,
     .parser = report_status,
     .no_answer = true},
};
} // namespace

const req_table kGnssTable = {&kFamilyGnss, kGnssRows, std::size(kGnssRows)};
