// Device-stream family: members that do more than their shape (repeated radio
// settings, record parameters, reboot and power-off, reports and large
// pass-through blocks, subscriptions, data-link mode).
#include <cstring>
#include <iterator>

#include "action/cgi_port_sub.h"
#include "action/datalink_mode.h"
#include "action/radio_twice.h"
#include "action/system_reboot.h"
#include "cmd_parsers/dsm/dsm_payloads.h"
#include "cmd_parsers/req_adapters.h"
#include "cmd_parsers/req_engine.h"
#include "cmd_parsers/req_tables.h"
#include "conf/conf_accessors.h"
#include "conf/conf_file.h"
#include "conf/conf_record.h"
#include "framework/vt_log.h"
#include "framework/vt_module_ids.h"
#include "table/port_monitor.h"

namespace
{
constexpr uint32_t kGnssSetAngleMask = 45;
constexpr uint32_t kMiscPowerOff = 74;
constexpr uint32_t kUiDataLightOn = 35;
constexpr uint32_t kUiDataLightOff = 36;
constexpr uint32_t kGnssDiffData = 40;
constexpr uint32_t kFilePtuData = 32;
constexpr uint32_t kDiffBlock = 6152;
constexpr uint32_t kPtuBlock = 6188;
constexpr uint32_t kPtuHead = kPtuBlock - kDiffBlock; // the sensor's header before its block

uint32_t word(const req_ctx &ctx)
{
    uint32_t v = 0;
    std::memcpy(&v, ctx.param, std::min<uint32_t>(ctx.param_len, sizeof(v)));
    return v;
}

// Bytes the request really carries (its cmd_len), for the members that must
// not pass on a block the requester did not send whole.
bool carries(const req_ctx &ctx, uint32_t need)
{
    uint32_t len = 0;
    if (get_cmd_len(ctx.pkg, &len) != 0 || len < need) {
        VT_LOG(VT_LOG_ERROR, "%s : request of %u bytes, %u needed : refused\n", ctx.row->verb,
               static_cast<unsigned>(len), static_cast<unsigned>(need));
        return false;
    }
    return true;
}

// Power, frequency, protocol and stepper: misc gets the setting twice.
template <uint32_t MiscCmd, uint32_t FirstWait> req_reply radio_twice(const req_ctx &ctx)
{
    return radio_twice_start(MiscCmd, word(ctx), FirstWait, ctx.cmd_id, ctx.act_id) == 0 ? reply_deferred()
                                                                                         : reply_result(2);
}

// The stream's record is stored, the elevation mask stored and given to gnss.
req_reply dsm_to_mng_cmd__set_record_para__parser(const req_ctx &ctx)
{
    dsm_record_para p{};
    std::memcpy(&p, ctx.param, std::min<uint32_t>(ctx.param_len, sizeof(p)));
    if (conf_set_record_para(p.id, &p.stream) != 0 || conf_set_angle_mask(p.angle_mask) != 0) {
        VT_LOG(VT_LOG_ERROR, "conf_set_record_para( %u ) failure\n", static_cast<unsigned>(p.id));
        return reply_result(2);
    }
    const auto mask = static_cast<uint8_t>(p.angle_mask);
    req_notify(VT_MOD_ID_GNSS, kGnssSetAngleMask, &mask, sizeof(mask));
    return reply_result(1);
}

req_reply dsm_to_mng_cmd__set_power_off__parser(const req_ctx &ctx)
{
    save_configure_to_disk();
    uint32_t v = word(ctx);
    if (req_notify(VT_MOD_ID_MISC, kMiscPowerOff, &v, sizeof(v)) != 0) {
        VT_LOG(VT_LOG_ERROR, "mng_to_misc_ask_command_send MNG_TO_MISC_CMD_ID__SET_POWER_OFF failure\n");
    }
    return reply_none();
}

req_reply dsm_to_mng_cmd__set_reboot_system__parser(const req_ctx &)
{
    system_reboot_now();
    return reply_none();
}

// dsm's data state lights the panel's data indicator (on for a non-zero state).
// The light follows the state; a report that carries the port pair feeds the
// data-source port watchdog (each report re-arms it).
req_reply dsm_to_mng_cmd__report_status__parser(const req_ctx &ctx)
{
    auto r = req_take<dsm_status_report>(ctx.param, ctx.param_len);
    req_notify(VT_MOD_ID_UI, r.state != 0 ? kUiDataLightOn : kUiDataLightOff, &r.state, sizeof(r.state));
    uint32_t len = 0;
    if (get_cmd_len(ctx.pkg, &len) == 0 && len >= sizeof(r)) {
        mng_init__monitor_data_source_io(r.io_pair);
    }
    return reply_none();
}

req_reply dsm_to_mng_cmd__sub_gnss_data__parser(const req_ctx &ctx)
{
    dsm_sub_record r{};
    std::memcpy(&r, ctx.param, std::min<uint32_t>(ctx.param_len, sizeof(r)));
    sub_gnss_data_for_dsm(r.io_id, r.dat_id, r.frq, r.param);
    return reply_none();
}

req_reply dsm_to_mng_cmd__publish_different_data__parser(const req_ctx &ctx)
{
    if (!carries(ctx, kDiffBlock)) {
        return reply_drop();
    }
    req_notify(VT_MOD_ID_GNSS, kGnssDiffData, ctx.param, kDiffBlock);
    return reply_none();
}

// The sensor's data is recorded whole and its block goes to the GNSS board.
req_reply dsm_to_mng_cmd__recv_ptu_dat__parser(const req_ctx &ctx)
{
    if (!carries(ctx, kPtuBlock)) {
        return reply_drop();
    }
    req_notify(VT_MOD_ID_FILE, kFilePtuData, ctx.param, kPtuBlock);
    req_notify(VT_MOD_ID_GNSS, kGnssDiffData, ctx.param + kPtuHead, kDiffBlock);
    return reply_none();
}

req_reply dsm_to_mng_cmd__set_datalink_mode__parser(const req_ctx &ctx)
{
    mng_set_datalink_mode(word(ctx));
    return reply_none();
}

constexpr req_row twice(uint32_t id, const char *verb, req_parser_fn parser)
{
    return {.cmd_id = id, .verb = verb, .shape = REQ_CUSTOM, .req_len = 4, .answer_len = 4, .parser = parser};
}

constexpr req_row silent(uint32_t id, const char *verb, uint32_t req_len, req_parser_fn parser)
{
    return {.cmd_id = id, .verb = verb, .shape = REQ_CUSTOM, .req_len = req_len, .parser = parser, .no_answer = true};
}

const req_row kDsmCustomRows[] = {
    twice(204, "set_radio_power", radio_twice<RADIO_TWICE_POWER, 80>),
    twice(206, "set_radio_frequency", radio_twice<RADIO_TWICE_FREQUENCY, 160>),
    twice(208, "set_radio_protocol", radio_twice<RADIO_TWICE_PROTOCOL, 240>),
    twice(210, "set_radio_stepper", radio_twice<RADIO_TWICE_STEPPER, 160>),
    {.cmd_id = 240,
     .verb = "set_record_para",
     .shape = REQ_CUSTOM,
     .req_len = sizeof(dsm_record_para),
     .answer_len = 4,
     .parser = dsm_to_mng_cmd__set_record_para__parser},
    silent(250, "set_power_off", 4, dsm_to_mng_cmd__set_power_off__parser),
    silent(251, "set_reboot_system", 4, dsm_to_mng_cmd__set_reboot_system__parser),
    silent(255, "report_status", sizeof(dsm_status_report), dsm_to_mng_cmd__report_status__parser),
    silent(264, "sub_gnss_data", sizeof(dsm_sub_record), dsm_to_mng_cmd__sub_gnss_data__parser),
    silent(266, "publish_different_data", kDiffBlock, dsm_to_mng_cmd__publish_different_data__parser),
    silent(270, "set_datalink_mode", 4, dsm_to_mng_cmd__set_datalink_mode__parser),
    silent(277, "recv_ptu_dat", kPtuBlock, dsm_to_mng_cmd__recv_ptu_dat__parser),
};
} // namespace

const req_table kDsmCustomTable = {&kFamilyDsm, kDsmCustomRows, std::size(kDsmCustomRows)};
