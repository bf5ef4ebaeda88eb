// Shared device set: forwarded requests, members answered by an action of
// their own, and settings passed on to the modules that show them.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "action/radio_addtion.h"
#include "action/radio_addtion_change.h"
#include "action/record_stream.h"
#include "cmd_parsers/dev/dev_payloads.h"
#include "cmd_parsers/req_engine.h"
#include "cmd_parsers/req_layouts.h"
#include "cmd_parsers/req_tables.h"
#include "conf/conf_accessors.h"
#include "conf/conf_channel.h"
#include "framework/vt_log.h"
#include "framework/vt_module_ids.h"

namespace
{
// Command codes passed to req_notify below; each is read together with the module id it is sent to
// at its call.
constexpr uint32_t kMiscRadioPara = 61;
constexpr uint32_t kDsmUserlog = 95;
constexpr uint32_t kFileUserlog = 45;
constexpr uint32_t kMiscUserlog = 82;
constexpr uint32_t kGnss1ppsCtrl = 51;
constexpr uint32_t kGnss1ppsStat = 52;
constexpr uint32_t kDsmCloudService = 107;
constexpr uint32_t kGnssCloudService = 53;
constexpr uint32_t kUiBuzzer = 46;

// Copies at most param_len bytes into a zeroed word, so a shorter request leaves the high bytes
// zero. For example, two parameter bytes 05 00 give 5, and an empty request gives 0.
uint32_t word(const req_ctx &ctx)
{
    uint32_t v = 0;
    std::memcpy(&v, ctx.param, std::min<uint32_t>(ctx.param_len, sizeof(v)));
    return v;
}

// Write hook of row 418. A short input leaves the record's trailing fields zero, and bytes past
// sizeof(radio_addtion) are ignored. The return code is radio_addtion_set's own.
int write_radio_addtion(const uint8_t *in, uint32_t len)
{
    radio_addtion rec{};
    std::memcpy(&rec, in, std::min<size_t>(len, sizeof(rec)));
    return radio_addtion_set(&rec);
}

// One instantiation per radio field. The raw parameters go to radio_addtion_change together with
// the requester, command and action ids. A 0 return means the change has started and the reply
// comes later (deferred); any other return answers set result 2 at once.
template <radio_addtion_field F> req_reply radio_field(const req_ctx &ctx)
{
    return radio_addtion_change(F, ctx.param, ctx.param_len, ctx.requester, ctx.cmd_id, ctx.act_id) == 0
               ? reply_deferred()
               : reply_result(2);
}

// The record id is the request's first word. Success defers the reply to the stream action;
// failure answers 2 immediately.
req_reply dev_to_mng_cmd__set_record_stream_open__parser(const req_ctx &ctx)
{
    uint32_t rec_id = word(ctx);
    VT_LOG(VT_LOG_INFO, "dev_to_mng_cmd__set_record_stream_open__parser ModuleId=%d,RecId=%d \n",
           static_cast<int>(ctx.requester), static_cast<int>(rec_id));
    return record_stream_open(rec_id, ctx.requester, ctx.cmd_id, ctx.act_id) == 0 ? reply_deferred() : reply_result(2);
}

// Same pattern as the open request, but without the log line.
req_reply dev_to_mng_cmd__set_record_stream_close__parser(const req_ctx &ctx)
{
    return record_stream_close(word(ctx), ctx.requester, ctx.cmd_id, ctx.act_id) == 0 ? reply_deferred()
                                                                                      : reply_result(2);
}

// Misc rebuilds its channel list from the radio's whole parameter record.
req_reply dev_to_mng_cmd__refresh_radio_channel_list__parser(const req_ctx &)
{
    // Static storage, so the pointer given to req_notify does not point into this call's stack. It
    // is cleared on every call so that a getter that writes nothing leaves zeros instead of the
    // previous request's values.
    static dev_radio_para p;
    p = {};
    conf_get_radio_power(&p.power);
    conf_get_radio_air_baud(&p.air_baud);
    conf_get_radio_protocol(&p.protocol);
    conf_get_radio_stepper(&p.stepper);
    conf_get_radio_frequence(&p.frequency);
    conf_get_radio_channel(&p.channel);
    radio_addtion_get(&p.addtion);
    // Because of short-circuit evaluation, a failed conf_init_channel skips the list read and
    // leaves channels zero. Either failure is only logged, and the record is still sent.
    if (conf_init_channel() != 0 || conf_get_radio_channel_list_no_limit(&p.channels) != 0) {
        VT_LOG(VT_LOG_ERROR, "conf_get_radio_channel_list_no_limit() error\n");
    }
    // The answer reflects only whether misc accepted the notification: 1 if it did, else 2.
    // Failing getters above do not change it.
    return reply_result(req_notify(VT_MOD_ID_MISC, kMiscRadioPara, &p, sizeof(p)) == 0 ? 1 : 2);
}

req_reply dev_to_mng_cmd__set_userlog_config__parser(const req_ctx &ctx)
{
    // Zeroed first, so a request shorter than CONF_USERLOG_FLAGS leaves the missing flags off.
    uint8_t flags[CONF_USERLOG_FLAGS] = {};
    std::memcpy(flags, ctx.param, std::min<uint32_t>(ctx.param_len, sizeof(flags)));
    // The flags are stored before any module is told. The three notifications run only after a
    // successful store, and their return codes are ignored, so the answer is 1 even if one of them
    // fails.
    if (conf_set_userlog_config(flags) != 0) {
        return reply_result(2);
    }
    req_notify(VT_MOD_ID_DSM, kDsmUserlog, flags, sizeof(flags));
    req_notify(VT_MOD_ID_FILE, kFileUserlog, flags, sizeof(flags));
    req_notify(VT_MOD_ID_MISC, kMiscUserlog, flags, sizeof(flags));
    return reply_result(1);
}

req_reply dev_to_mng_cmd__set_1pps_ctrl__parser(const req_ctx &ctx)
{
    // Row 441 declares a one-byte request, and only that byte is read.
    const uint8_t on = ctx.param[0];
    if (conf_set_1pps_ctrl(on) != 0) {
        return reply_result(2);
    }
    req_notify(VT_MOD_ID_GNSS, kGnss1ppsCtrl, &on, sizeof(on));
    return reply_result(1);
}

req_reply dev_to_mng_cmd__get_1pps_stat__parser(const req_ctx &)
{
    // Static storage, so the pointer given to req_notify and reply_payload does not point into
    // this call's stack.
    static uint8_t stat;
    uint32_t on = 0;
    // The answer is 1 only when the read succeeds and reports a nonzero value; a failed read
    // answers 0. gnss is sent the same byte before the reply.
    stat = conf_get_1pps_stat(&on) == 0 && on != 0 ? 1 : 0;
    req_notify(VT_MOD_ID_GNSS, kGnss1ppsStat, &stat, sizeof(stat));
    return reply_payload(&stat, sizeof(stat));
}

req_reply dev_to_mng_cmd__set_cloud_service_para__parser(const req_ctx &ctx)
{
    conf_cloud_service_para para{};
    std::memcpy(&para, ctx.param, std::min<uint32_t>(ctx.param_len, sizeof(para)));
    if (conf_set_cloud_service_para(&para) != 0) {
        return reply_result(2);
    }
    // dsm receives only the auto_open field, while gnss receives the whole record. Both are told
    // only after a successful store, and their results are ignored.
    req_notify(VT_MOD_ID_DSM, kDsmCloudService, &para.auto_open, sizeof(para.auto_open));
    req_notify(VT_MOD_ID_GNSS, kGnssCloudService, &para, sizeof(para));
    return reply_result(1);
}

req_reply dev_to_mng_cmd__set_buzzer__parser(const req_ctx &ctx)
{
    // A short request leaves the trailing control fields zero; the answer is 2 only when the store
    // fails.
    conf_buzzer_control ctrl{};
    std::memcpy(&ctrl, ctx.param, std::min<uint32_t>(ctx.param_len, sizeof(ctrl)));
    if (conf_set_buzzer_control(&ctrl) != 0) {
        return reply_result(2);
    }
    req_notify(VT_MOD_ID_UI, kUiBuzzer, &ctrl, sizeof(ctrl));
    return reply_result(1);
}

// answer_id 0: the family's set result (2).
constexpr req_row custom(uint32_t id, const char *verb, uint32_t req_len, uint32_t answer_id, uint32_t answer_len,
                         req_parser_fn parser)
{
    // Row fields not named here are value-initialised to zero or null. REQ_CUSTOM rows get their
    // reply from the parser's req_reply.
    return {.cmd_id = id,
            .verb = verb,
            .shape = REQ_CUSTOM,
            .req_len = req_len,
            .answer_id = answer_id,
            .answer_len = answer_len,
            .parser = parser};
}

// Rows are listed in ascending cmd_id order. Rows 418 and 454 are REQ_FWD_SET and go to their
// owner module's command; 418 also stores through write_radio_addtion. Row 440 is a forwarded
// query to gnss command 37, whose 16-byte answer goes out under id 23. Every custom row except 442
// leaves answer_id 0; 442 answers one byte under id 24.
const req_row kDevFwdRows[] = {
    custom(400, "set_record_stream_open", 4, 0, 4, dev_to_mng_cmd__set_record_stream_open__parser),
    custom(401, "set_record_stream_close", 4, 0, 4, dev_to_mng_cmd__set_record_stream_close__parser),
    {.cmd_id = 418,
     .verb = "set_radio_addtion_para",
     .shape = REQ_FWD_SET,
     .req_len = sizeof(radio_addtion),
     .answer_len = 4,
     .write = write_radio_addtion,
     .write_name = "conf_set_radio_addtion_para",
     .owner_mod = VT_MOD_ID_MISC,
     .owner_cmd = RADIO_ADDTION_MISC_CMD,
     .fwd_len = sizeof(radio_addtion),
     .owner_cmd_name = "SET_RADIO_ADDTION_PARA",
     .wait = wait_retry(RADIO_ADDTION_FIRST_WAIT, RADIO_ADDTION_REARM),
     .store_fail_waits = true},
    custom(422, "set_radio_sensitivity", 4, 0, 4, radio_field<RADIO_FIELD_SENSITIVITY>),
    custom(424, "set_radio_fec", 4, 0, 4, radio_field<RADIO_FIELD_FEC>),
    custom(426, "set_radio_callsign", sizeof(radio_callsign), 0, 4, radio_field<RADIO_FIELD_CALLSIGN>),
    custom(428, "refresh_radio_channel_list", 0, 0, 4, dev_to_mng_cmd__refresh_radio_channel_list__parser),
    custom(431, "set_userlog_config", CONF_USERLOG_FLAGS, 0, 4, dev_to_mng_cmd__set_userlog_config__parser),
    {.cmd_id = 440,
     .verb = "get_gnss_version",
     .shape = REQ_FWD_QUERY,
     .req_len = 1,
     .answer_id = 23,
     .answer_len = 16,
     .answer_name = "GNSS_VERSION",
     .owner_mod = VT_MOD_ID_GNSS,
     .owner_cmd = 37,
     .fwd_len = 1,
     .owner_cmd_name = "GET_GNSS_VERSION",
     .wait = wait_single(80)},
    custom(441, "set_1pps_ctrl", 1, 0, 4, dev_to_mng_cmd__set_1pps_ctrl__parser),
    with_layout(kLayoutU8, custom(442, "get_1pps_stat", 0, 24, 1, dev_to_mng_cmd__get_1pps_stat__parser)),
    custom(444, "set_cloud_service_para", sizeof(conf_cloud_service_para), 0, 4,
           dev_to_mng_cmd__set_cloud_service_para__parser),
    custom(452, "set_buzzer", sizeof(conf_buzzer_control), 0, 4, dev_to_mng_cmd__set_buzzer__parser),
    {.cmd_id = 454,
     .verb = "reset_gnss",
     .shape = REQ_FWD_SET,
     .req_len = 4,
     .answer_len = 4,
     .owner_mod = VT_MOD_ID_GNSS,
     .owner_cmd = 50,
     .fwd_len = 4,
     .owner_cmd_name = "RESET_GNSS",
     .wait = wait_single(80)},
};
} // namespace

// The count comes from std::size, so adding a row changes only the array.
const req_table kDevFwdTable = {&kFamilyDev, kDevFwdRows, std::size(kDevFwdRows)};
