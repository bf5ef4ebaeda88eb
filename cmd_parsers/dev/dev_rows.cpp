// Shared device set: requests that cgi, dsm and ui all send, each naming the
// requester's module in its first word.
#include <cstring>
#include <iterator>

#include "action/mng_action__send_mail.h"
#include "cmd_parsers/dev/dev_access.h"
#include "cmd_parsers/dev/dev_payloads.h"
#include "cmd_parsers/req_adapters.h"
#include "cmd_parsers/req_engine.h"
#include "cmd_parsers/req_layouts.h"
#include "cmd_parsers/req_tables.h"
#include "conf/conf_accessors.h"
#include "conf/conf_channel.h"
#include "conf/conf_subpub.h"
#include "framework/vt_log.h"

namespace
{
// Data type codes 1..64 are scanned. kFrqOff is the frequency code that clean_io_data stores to
// switch a subscription off; a stored value equal to it counts as already off.
constexpr uint32_t kDataTypeMax = 64;
constexpr uint32_t kFrqOff = 1;

// Switch off every stored subscription of one port of the requester's module.
req_reply dev_to_mng_cmd__clean_io_data__parser(const req_ctx &ctx)
{
    // The port number is the first four bytes, matching row 443's req_len of 4. The subscriptions
    // touched are those of ctx.requester, because the row accepts any module.
    uint32_t io = 0;
    std::memcpy(&io, ctx.param, sizeof(io));
    uint32_t result = 1;
    // Codes with no data type name are skipped, so gaps in the 1..64 range cost only a lookup.
    for (uint32_t dt = 1; dt <= kDataTypeMax; ++dt) {
        if (conf_dat_type_name(dt) == nullptr) {
            continue; // a code without a data type has no stored subscription
        }
        uint32_t frq = 0;
        // A write happens only when the read succeeds and the subscription is not already off;
        // read failures are skipped silently. A failed write sets the answer to 2, but the loop
        // goes on. For example, if the second of three live types fails, the third is still
        // switched off and the answer is 2.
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
    // The mail alert parser receives the whole package, not just the parameters. Success sends no
    // reply, matching the row's no_answer; a failure drops the request.
    return dev_to_mng_cmd__email_alert__parser(ctx.pkg) == 0 ? reply_none() : reply_drop();
}

// len is ignored, and exactly CONF_MAIL_ALERT_EX_FLAGS bytes are copied. This matches row 433's
// declared req_len.
int write_mail_alert_ex(const uint8_t *in, uint32_t)
{
    uint8_t flags[CONF_MAIL_ALERT_EX_FLAGS] = {};
    std::memcpy(flags, in, sizeof(flags));
    return conf_set_mail_alert_ex_enable(flags);
}

// On a failed read it returns -1 and leaves out untouched. On success at most len bytes are
// copied, so a larger out keeps its own tail bytes.
int read_cloud_para(uint8_t *out, uint32_t len)
{
    conf_cloud_para para{};
    if (conf_get_cloud_para(&para) != 0) {
        return -1;
    }
    std::memcpy(out, &para, std::min<size_t>(len, sizeof(para)));
    return 0;
}

// A query row sets no req_len, so it stays 0, and leaves the write hook null.
constexpr req_row query(uint32_t id, const char *verb, uint32_t answer_id, uint32_t answer_len, req_read_fn read,
                        const char *read_name)
{
    return {.cmd_id = id,
            .verb = verb,
            .shape = REQ_QUERY,
            .answer_id = answer_id,
            .answer_len = answer_len,
            .read = read,
            .read_name = read_name};
}

// answer_id 0: the family's set result (2).
constexpr req_row setting(uint32_t id, const char *verb, uint32_t req_len, uint32_t answer_id, req_write_fn write,
                          const char *write_name)
{
    // Every setting row answers with a four-byte result. answer_id 0 selects the family's set
    // result.
    return {.cmd_id = id,
            .verb = verb,
            .shape = REQ_SET,
            .req_len = req_len,
            .answer_id = answer_id,
            .answer_len = 4,
            .write = write,
            .write_name = write_name};
}

// Rows 358, 359 and 367 are reserved and have no parser. Only rows 407, 408 and 443 accept any
// module. Settings 412 and 413 answer under ids 8 and 9, the same ids as queries 411 and 414.
// Query 28 answers under id 50, outside the 6..29 run of the other queries.
const req_row kDevRows[] = {
    setting(27, "set_diff_output_type", 4, 0, req_write_value<uint32_t, conf_set_difference_data_id>,
            "conf_set_difference_data_id"),
    with_layout(kLayoutU32,
                query(28, "get_diff_output_type", 50, 4, req_read_value<uint32_t, conf_get_difference_data_id>,
                      "conf_get_difference_data_id")),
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
     .any_module = true,
     .answer_layout = &kLayoutDevIoDataConfigList},
    with_layout(kLayoutDevNetrtkPara,
                query(409, "get_netrtk_para", 7, 850, dev_read_netrtk_para, "conf_get_rtk_ip_info")),
    query(411, "get_radio_channel_list", 8, 456, dev_read_radio_channel_list, "conf_get_radio_channel_list"),
    setting(412, "set_radio_channel_list_compatible", 336, 8,
            req_write_record<conf_channel_plan, conf_set_channel_list>, "conf_set_channel_list"),
    setting(413, "set_radio_channel_list_no_limit", 504, 9,
            req_write_record<conf_channel_list_no_limit, conf_set_radio_channel_list_no_limit>,
            "conf_set_radio_channel_list_no_limit"),
    with_layout(kLayoutChannelListNoLimit,
                query(414, "get_radio_channel_list_no_limit", 9, 504, dev_read_radio_channel_list_no_limit,
                      "conf_get_radio_channel_list_no_limit")),
    setting(415, "set_recent_base_position", 520, 0, dev_write_recent_base_position, "conf_set_recent_position"),
    with_layout(kLayoutDevRecentPositions, query(416, "get_recent_base_position", 10, 520,
                                                 dev_read_recent_base_position, "conf_get_recent_position")),
    setting(417, "operate_recent_base_position_by_index", 32, 0, dev_write_recent_base_position_op,
            "operate_recent_base_position"),
    with_layout(kLayoutRadioAddtion, query(419, "get_radio_addtion_para", 12, 33, dev_read_radio_addtion_para,
                                           "conf_get_radio_addtion_para")),
    setting(420, "set_vtppp_range", 8, 0, dev_write_vtppp_range, "conf_set_vtppp_range"),
    with_layout(kLayoutDevVtpppRange,
                query(421, "get_vtppp_range", 13, 8, dev_read_vtppp_range, "conf_get_vtppp_range")),
    with_layout(kLayoutU8,
                query(423, "get_radio_sensitivity", 14, 1, dev_read_radio_sensitivity, "conf_get_radio_addtion_para")),
    with_layout(kLayoutU8, query(425, "get_radio_fec", 15, 1, dev_read_radio_fec, "conf_get_radio_addtion_para")),
    with_layout(kLayoutRadioCallsign,
                query(427, "get_radio_callsign", 16, 25, dev_read_radio_callsign, "conf_get_radio_addtion_para")),
    setting(429, "set_cloud_para", 360, 0, req_write_record<conf_cloud_para, conf_set_cloud_para>,
            "conf_set_cloud_para"),
    with_layout(kLayoutCloudPara, query(430, "get_cloud_para", 17, 360, read_cloud_para, "conf_get_cloud_para")),
    query(432, "get_userlog_config", 18, 13, dev_read_userlog_config, "conf_get_userlog_config"),
    setting(433, "set_email_alert_ex", CONF_MAIL_ALERT_EX_FLAGS, 0, write_mail_alert_ex,
            "conf_set_mail_alert_ex_enable"),
    query(434, "get_email_alert_ex", 19, 5, dev_read_email_alert_ex, "conf_get_mail_alert_ex_enable"),
    setting(435, "set_email_user_config", 120, 0, req_write_record<conf_mail_account, conf_set_email_config>,
            "conf_set_email_config"),
    with_layout(kLayoutMailAccount,
                query(436, "get_email_user_config", 20, 120, req_read_value<conf_mail_account, conf_get_email_config>,
                      "conf_get_email_config")),
    {.cmd_id = 439,
     .verb = "get_sub_gnss_data_list",
     .shape = REQ_CUSTOM,
     .req_len = 4,
     .answer_id = 22,
     .answer_len = 264,
     .parser = dev_to_mng_cmd__get_sub_gnss_data_list__parser,
     .answer_layout = &kLayoutDevSubGnssDataList},
    {.cmd_id = 443,
     .verb = "clean_io_data",
     .shape = REQ_CUSTOM,
     .req_len = 4,
     .answer_len = 4,
     .parser = dev_to_mng_cmd__clean_io_data__parser,
     .any_module = true},
    with_layout(kLayoutCloudServicePara, query(445, "get_cloud_service_para", 25, 168,
                                               req_read_value<conf_cloud_service_para, conf_get_cloud_service_para>,
                                               "conf_get_cloud_service_para")),
    with_layout(kLayoutU32, query(446, "get_raw_maxfrq", 26, 4, dev_read_raw_maxfrq, "dat_frq_source")),
    {.cmd_id = 449,
     .verb = "set_firewall_para",
     .shape = REQ_CUSTOM,
     .req_len = sizeof(dev_firewall_set),
     .answer_len = 4,
     .parser = dev_to_mng_cmd__set_firewall_para__parser},
    with_layout(kLayoutDevFirewallGet,
                query(450, "get_firewall_para", 27, 1200, dev_read_firewall_para, "firewall_get_para")),
    with_layout(kLayoutBuzzerControl,
                query(453, "get_buzzer", 29, 20, req_read_value<conf_buzzer_control, conf_get_buzzer_control>,
                      "conf_get_buzzer_control")),
};
} // namespace

// Binds the rows to the dev family; the count follows the array through std::size.
const req_table kDevTable = {&kFamilyDev, kDevRows, std::size(kDevRows)};
