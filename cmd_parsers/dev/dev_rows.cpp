// Shared device set: requests that cgi, dsm and ui all send, each naming the
// requester's module in its first word.
#include <cstring>
#include <iterator>

#include "action/mng_action__send_mail.h"
#include "cmd_parsers/dev/dev_access.h"
#include "cmd_parsers/dev/dev_payloads.h"
#include "cmd_parsers/req_adapters.h"
#include "cmd_parsers/req_engine.h"
#include "cmd_parsers/req_tables.h"
#include "conf/conf_accessors.h"
#include "conf/conf_channel.h"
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

#define DEV_QUERY(id, name, aid, alen, ...)                                                                            \
    {                                                                                                                  \
        .cmd_id = id, .verb = name, .shape = REQ_QUERY, .answer_id = aid, .answer_len = alen, __VA_ARGS__              \
    }
#define DEV_SET(id, name, rlen, aid, ...)                                                                              \
    {                                                                                                                  \
        .cmd_id = id, .verb = name, .shape = REQ_SET, .req_len = rlen, .answer_id = aid, .answer_len = 4, __VA_ARGS__  \
    }

const req_row kDevRows[] = {
    DEV_SET(27, "set_diff_output_type", 4, 0, REQ_WRITE(uint32_t, conf_set_difference_data_id)),
    DEV_QUERY(28, "get_diff_output_type", 50, 4, REQ_READ(uint32_t, conf_get_difference_data_id)),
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
    {.cmd_id = 408,
     .verb = "get_io_data_config_list",
     .shape = REQ_CUSTOM,
     .answer_id = 6,
     .answer_len = 532,
     .parser = dev_to_mng_cmd__get_io_data_config_list__parser,
     .any_module = true},
    DEV_QUERY(409, "get_netrtk_para", 7, 850, .read = dev_read_netrtk_para, .read_name = "conf_get_rtk_ip_info"),
    DEV_QUERY(411, "get_radio_channel_list", 8, 456, .read = dev_read_radio_channel_list,
              .read_name = "conf_get_radio_channel_list"),
    DEV_SET(412, "set_radio_channel_list_compatible", 336, 8, REQ_WRITE_REC(conf_channel_plan, conf_set_channel_list)),
    DEV_SET(413, "set_radio_channel_list_no_limit", 504, 9,
            REQ_WRITE_REC(conf_channel_list_no_limit, conf_set_radio_channel_list_no_limit)),
    DEV_QUERY(414, "get_radio_channel_list_no_limit", 9, 504, .read = dev_read_radio_channel_list_no_limit,
              .read_name = "conf_get_radio_channel_list_no_limit"),
    DEV_SET(415, "set_recent_base_position", 520, 0, .write = dev_write_recent_base_position,
            .write_name = "conf_set_recent_position"),
    DEV_QUERY(416, "get_recent_base_position", 10, 520, .read = dev_read_recent_base_position,
              .read_name = "conf_get_recent_position"),
    DEV_SET(417, "operate_recent_base_position_by_index", 32, 0, .write = dev_write_recent_base_position_op,
            .write_name = "operate_recent_base_position"),
    DEV_QUERY(419, "get_radio_addtion_para", 12, 33, .read = dev_read_radio_addtion_para,
              .read_name = "conf_get_radio_addtion_para"),
    DEV_SET(420, "set_vtppp_range", 8, 0, .write = dev_write_vtppp_range, .write_name = "conf_set_vtppp_range"),
    DEV_QUERY(421, "get_vtppp_range", 13, 8, .read = dev_read_vtppp_range, .read_name = "conf_get_vtppp_range"),
    DEV_QUERY(423, "get_radio_sensitivity", 14, 1, .read = dev_read_radio_sensitivity,
              .read_name = "conf_get_radio_addtion_para"),
    DEV_QUERY(425, "get_radio_fec", 15, 1, .read = dev_read_radio_fec, .read_name = "conf_get_radio_addtion_para"),
    DEV_QUERY(427, "get_radio_callsign", 16, 25, .read = dev_read_radio_callsign,
              .read_name = "conf_get_radio_addtion_para"),
    DEV_SET(429, "set_cloud_para", 360, 0, REQ_WRITE_REC(conf_cloud_para, conf_set_cloud_para)),
    {.cmd_id = 430,
     .verb = "get_cloud_para",
     .shape = REQ_QUERY,
     .answer_id = 17,
     .answer_len = 360,
     .read = read_cloud_para,
     .read_name = "conf_get_cloud_para"},
    DEV_QUERY(432, "get_userlog_config", 18, 13, .read = dev_read_userlog_config,
              .read_name = "conf_get_userlog_config"),
    {.cmd_id = 433,
     .verb = "set_email_alert_ex",
     .shape = REQ_SET,
     .req_len = CONF_MAIL_ALERT_EX_FLAGS,
     .answer_len = 4,
     .write = write_mail_alert_ex,
     .write_name = "conf_set_mail_alert_ex_enable"},
    DEV_QUERY(434, "get_email_alert_ex", 19, 5, .read = dev_read_email_alert_ex,
              .read_name = "conf_get_mail_alert_ex_enable"),
    DEV_SET(435, "set_email_user_config", 120, 0, REQ_WRITE_REC(conf_mail_account, conf_set_email_config)),
    DEV_QUERY(436, "get_email_user_config", 20, 120, REQ_READ(conf_mail_account, conf_get_email_config)),
    {.cmd_id = 439,
     .verb = "get_sub_gnss_data_list",
     .shape = REQ_CUSTOM,
     .req_len = 4,
     .answer_id = 22,
     .answer_len = 264,
     .parser = dev_to_mng_cmd__get_sub_gnss_data_list__parser},
    {.cmd_id = 443,
     .verb = "clean_io_data",
     .shape = REQ_CUSTOM,
     .req_len = 4,
     .answer_len = 4,
     .parser = dev_to_mng_cmd__clean_io_data__parser,
     .any_module = true},
    DEV_QUERY(445, "get_cloud_service_para", 25, 168, REQ_READ(conf_cloud_service_para, conf_get_cloud_service_para)),
    DEV_QUERY(446, "get_raw_maxfrq", 26, 4, .read = dev_read_raw_maxfrq, .read_name = "dat_frq_source"),
    {.cmd_id = 449,
     .verb = "set_firewall_para",
     .shape = REQ_CUSTOM,
     .req_len = sizeof(dev_firewall_set),
     .answer_len = 4,
     .parser = dev_to_mng_cmd__set_firewall_para__parser},
    DEV_QUERY(450, "get_firewall_para", 27, 1200, .read = dev_read_firewall_para, .read_name = "firewall_get_para"),
    DEV_QUERY(453, "get_buzzer", 29, 20, REQ_READ(conf_buzzer_control, conf_get_buzzer_control)),
};
} // namespace

const req_table kDevTable = {&kFamilyDev, kDevRows, std::size(kDevRows)};
