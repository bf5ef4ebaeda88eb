// Recorder family: reports from the recorder (module 4), never answered.
#include <cstring>
#include <iterator>

#include "action/dat_src_types.h"
#include "action/mng_action__dat_sub_pub.h"
#include "action/mng_action__ftp_push.h"
#include "action/panel_lights.h"
#include "cmd_parsers/req_engine.h"
#include "cmd_parsers/req_tables.h"
#include "framework/vt_log.h"

namespace
{
// A finished record file waits for its FTP push; the queue reads the request whole.
req_reply set_ftp_push_file(const req_ctx &ctx)
{
    return file_to_mng_cmd__set_ftp_push_file__parser(ctx.pkg) == 0 ? reply_none() : reply_drop();
}

// The recorder wants a data id ({stream, data id}) produced at the automatic rate.
req_reply sub_gnss_data(const req_ctx &ctx)
{
    uint32_t dat_id = 0;
    std::memcpy(&dat_id, ctx.param + 4, sizeof(dat_id));
    if (set_gnss_dat_frq(0, dat_id, DAT_FRQ_AUTO) != 0) {
        VT_LOG(VT_LOG_ERROR, "set_gnss_dat_frq( 0, %d, %d ) failure\n", static_cast<int>(dat_id),
               static_cast<int>(DAT_FRQ_AUTO));
    }
    return reply_none();
}

// Recording status ({stream, status}) shown by the panel's recording light.
req_reply report_record_status(const req_ctx &ctx)
{
    uint32_t status = 0;
    std::memcpy(&status, ctx.param + 4, sizeof(status));
    ui_led_from_record_status(status);
    return reply_none();
}

const req_row kFileRows[] = {
    {.cmd_id = FILE_TO_MNG_CMD_ID__SET_FTP_PUSH_FILE,
     .verb = "set_ftp_push_file",
     .shape = REQ_CUSTOM,
     .parser = set_ftp_push_file,
     .no_answer = true},
    {.cmd_id = 363,
     .verb = "sub_gnss_data",
     .shape = REQ_CUSTOM,
     .req_len = 8,
     .parser = sub_gnss_data,
     .no_answer = true},
    {.cmd_id = 364,
     .verb = "report_record_status",
     .shape = REQ_CUSTOM,
     .req_len = 8,
     .parser = report_record_status,
     .no_answer = true},
};
} // namespace

const req_table kFileTable = {&kFamilyFile, kFileRows, std::size(kFileRows)};
