// Shared device set: requests that cgi, dsm and ui all send, each naming the
// requester's module in its first word.
#include <cstring>
#include <iterator>

#include "action/mng_action__send_mail.h"
#include "cmd_parsers/req_adapters.h"
#include "cmd_parsers/req_engine.h"
#include "cmd_parsers/req_tables.h"
#include "conf/conf_accessors.h"
#include "conf/conf_subpub.h"
#include "framework/vt_log.h"

namespace
{
constexpr uint32_t kDataTypeMax = 64;
constexpr uint32_t kFrqOff = 1;

// Switch off every stored subscription of one port of the requester's module.
req_reply dev_to_mng_cmd__clean_io_data__parser(const req_ctx &ctx)
{
    uint32_t io = 0;
    std::memcpy(&io, ctx.param, sizeof(io));
    uint32_t result = 1;
    for (uint32_t dt = 1; dt <= kDataTypeMax; ++dt) {
        uint32_t frq = 0;
        if (conf_get_sub_info(ctx.requester, io, dt, &frq) == 0 && frq != kFrqOff &&
            conf_set_sub_info(ctx.requester, io, dt, kFrqOff) != 0) {
            VT_LOG(VT_LOG_ERROR, "conf_set_sub_info( %d, %d, %d, %d ) failure\n", static_cast<int>(ctx.requester),
                   static_cast<int>(io), static_cast<int>(dt), static_cast<int>(kFrqOff));
            result = 2;
        }
    }
    return reply_result(result);
}

// A module asks for an alert mail; the mail alerts read the request whole.
req_reply email_alert(const req_ctx &ctx)
{
    return dev_to_mng_cmd__email_alert__parser(ctx.pkg) == 0 ? reply_none() : reply_drop();
}

int write_mail_alert_ex(const uint8_t *in, uint32_t)
{
    uint8_t flags[CONF_MAIL_ALERT_EX_FLAGS] = {};
    std::memcpy(flags, in, sizeof(flags));
    return conf_set_mail_alert_ex_enable(flags);
}

int read_cloud_para(uint8_t *out, uint32_t len)
{
    conf_cloud_para para{};
    if (conf_get_cloud_para(&para) != 0) {
        return -1;
    }
    std::memcpy(out, &para, std::min<size_t>(len, sizeof(para)));
    return 0;
}

const req_row kDevRows[] = {
    {.cmd_id = 358, .verb = "reserved_358", .shape = REQ_NO_PARSER},
    {.cmd_id = 359, .verb = "reserved_359", .shape = REQ_NO_PARSER},
    {.cmd_id = 367, .verb = "reserved_367", .shape = REQ_NO_PARSER},
    {.cmd_id = 407,
     .verb = "email_alert",
     .shape = REQ_CUSTOM,
     .req_len = 516,
     .parser = email_alert,
     .any_module = true,
     .no_answer = true},
    {.cmd_id = 430,
     .verb = "get_cloud_para",
     .shape = REQ_QUERY,
     .answer_id = 17,
     .answer_len = 360,
     .read = read_cloud_para,
     .read_name = "conf_get_cloud_para"},
    {.cmd_id = 433,
     .verb = "set_email_alert_ex",
     .shape = REQ_SET,
     .req_len = CONF_MAIL_ALERT_EX_FLAGS,
     .answer_len = 4,
     .write = write_mail_alert_ex,
     .write_name = "conf_set_mail_alert_ex_enable"},
    {.cmd_id = 443,
     .verb = "clean_io_data",
     .shape = REQ_CUSTOM,
     .req_len = 4,
     .answer_len = 4,
     .parser = dev_to_mng_cmd__clean_io_data__parser,
     .any_module = true},
};
} // namespace

const req_table kDevTable = {&kFamilyDev, kDevRows, std::size(kDevRows)};
