// Peripheral family: reports of the peripheral process (module 3), never answered.
#include <cstring>
#include <iterator>

#include "action/dat_dispatch.h"
#include "action/dat_src_types.h"
#include "action/panel_lights.h"
#include "cmd_parsers/req_engine.h"
#include "cmd_parsers/req_tables.h"
#include "framework/vt_command.h"
#include "framework/vt_log.h"
#include "framework/vt_module_ids.h"

namespace
{
constexpr uint32_t kGnssCmdDiffData = 40;
constexpr uint32_t kDiffRecord = 4 + DAT_BODY_SIZE; // data id, then the body

// Status 2 lights the panel's data light; 1 does nothing; others are logged.
req_reply report_status(const req_ctx &ctx)
{
    uint32_t status = 0;
    std::memcpy(&status, ctx.param, sizeof(status));
    ui_led_from_misc_status(status);
    return reply_none();
}

// A differential-data record {data id, length, up to 6144 bytes}: passed on
// to gnss whole (6152 bytes) and published to the modules that asked for it.
req_reply publish_different_data(const req_ctx &ctx)
{
    uint32_t dat_id = 0, payload_len = 0;
    std::memcpy(&dat_id, ctx.param, 4);
    std::memcpy(&payload_len, ctx.param + 4, 4);
    if (!dat_id_valid(dat_id) || payload_len > DAT_PAYLOAD_MAX) {
        VT_LOG(VT_LOG_ERROR, "differential data id %u length %u refused\n", static_cast<unsigned>(dat_id),
               static_cast<unsigned>(payload_len));
        return reply_drop();
    }
    manager_ask_command_send(VT_MOD_ID_GNSS, VT_ACT_ID_NONE, kGnssCmdDiffData, ctx.param, kDiffRecord);
    dat_publish_from_misc(dat_id, ctx.param + 8, payload_len);
    return reply_none();
}

const req_row kMiscRows[] = {
    {.cmd_id = 397,
     .verb = "report_status",
     .shape = REQ_CUSTOM,
     .req_len = 4,
     .parser = report_status,
     .no_answer = true},
    {.cmd_id = 398,
     .verb = "publish_different_data",
     .shape = REQ_CUSTOM,
     .req_len = kDiffRecord,
     .parser = publish_different_data,
     .no_answer = true},
};
} // namespace

const req_table kMiscTable = {&kFamilyMisc, kMiscRows, std::size(kMiscRows)};
