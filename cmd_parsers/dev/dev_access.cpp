/*
 * Fills and stores device records for the dev request family. Each dev_read_* gathers values from
 * configuration accessors or action modules into one payload record and copies it out with
 * req_put. It returns -1, writing nothing, when any source fails. Each dev_write_* unpacks a
 * record with req_take and stores it, returning the last store's result. The three *_parser
 * functions answer requests themselves: two list one requester's subscriptions from
 * conf_get_sub_info into static reply buffers, and one applies firewall blocks and answers 1 or 2.
 */
#include "cmd_parsers/dev/dev_access.h"

#include <algorithm>
#include <cstring>

#include "action/dat_frq_table.h"
#include "action/firewall_setting.h"
#include "action/radio_addtion.h"
#include "action/vtppp_range.h"
#include "cmd_parsers/dev/dev_payloads.h"
#include "cmd_parsers/req_adapters.h"
#include "conf/conf_accessors.h"
#include "conf/conf_channel.h"
#include "conf/conf_subpub.h"
#include "framework/vt_log.h"
#include "sys/firewall.h"

namespace
{
// Ports 1 through 36 are scanned when listing the requester's subscriptions.
constexpr uint32_t kPortMax = 36;
// Operation codes in a dev_recent_position_op record; any other value is logged and rejected with
// -1.
constexpr uint32_t kOpAdd = 1;
constexpr uint32_t kOpDelete = 2;
constexpr uint32_t kOpModify = 3;
} // namespace

int dev_read_netrtk_para(uint8_t *out, uint32_t len)
{
    dev_netrtk_para p{};
    // The type is read first because the other three getters are keyed by it. The || chain stops
    // at the first failure, so a partly filled record is never put.
    if (conf_get_rtk_type(&p.type) != 0 ||
        conf_get_rtk_ip_info(p.type, &p.ip, &p.port, &p.is_host, p.host, sizeof(p.host)) != 0 ||
        conf_get_rtk_data_source(p.type, p.source, sizeof(p.source)) != 0 ||
        conf_get_rtk_account(p.type, p.name, sizeof(p.name), p.password, sizeof(p.password)) != 0) {
        return -1;
    }
    return req_put(out, len, p);
}

// The compatible plan (counts, then low, mid and high bands) with a zero tail.
int dev_read_radio_channel_list(uint8_t *out, uint32_t len)
{
    conf_channel_plan plan{};
    // The channel tables are initialised before each read. The getter takes its bands high, mid,
    // low, which differs from the record order named above.
    if (conf_init_channel() != 0 ||
        conf_get_radio_channel_list(plan.high, &plan.high_num, plan.mid, &plan.mid_num, plan.low, &plan.low_num) != 0) {
        return -1;
    }
    return req_put(out, len, plan);
}

int dev_read_radio_channel_list_no_limit(uint8_t *out, uint32_t len)
{
    conf_channel_list_no_limit list{};
    if (conf_init_channel() != 0 || conf_get_radio_channel_list_no_limit(&list) != 0) {
        return -1;
    }
    return req_put(out, len, list);
}

// The record's doubles lie at unaligned offsets: the accessors fill aligned copies.
int dev_read_recent_base_position(uint8_t *out, uint32_t len)
{
    double b[CONF_RECENT_POSITION_MAX] = {}, l[CONF_RECENT_POSITION_MAX] = {}, h[CONF_RECENT_POSITION_MAX] = {};
    uint32_t count = 0;
    if (conf_get_recent_position(b, l, h, &count) != 0) {
        return -1;
    }
    // The tord and the last position are optional: zeros when not stored.
    double tord = 0, last_b = 0, last_l = 0, last_h = 0;
    // Both results are ignored, so a missing tord or last position leaves the zeros set above.
    conf_get_tord(&tord);
    conf_get_last_position(&last_b, &last_l, &last_h);
    dev_recent_positions p{};
    p.count = count;
    p.tord = tord;
    p.last_b = last_b;
    p.last_l = last_l;
    p.last_h = last_h;
    std::memcpy(p.b, b, sizeof(b));
    std::memcpy(p.l, l, sizeof(l));
    std::memcpy(p.h, h, sizeof(h));
    return req_put(out, len, p);
}

int dev_read_radio_addtion_para(uint8_t *out, uint32_t len)
{
    radio_addtion rec{};
    return radio_addtion_get(&rec) != 0 ? -1 : req_put(out, len, rec);
}

int dev_read_radio_sensitivity(uint8_t *out, uint32_t len)
{
    radio_addtion rec{};
    // Only the sensitivity is sent, narrowed to one byte, as fec is below.
    return radio_addtion_get(&rec) != 0 ? -1 : req_put(out, len, static_cast<uint8_t>(rec.sensitivity));
}

int dev_read_radio_fec(uint8_t *out, uint32_t len)
{
    radio_addtion rec{};
    return radio_addtion_get(&rec) != 0 ? -1 : req_put(out, len, static_cast<uint8_t>(rec.fec));
}

int dev_read_radio_callsign(uint8_t *out, uint32_t len)
{
    radio_addtion rec{};
    return radio_addtion_get(&rec) != 0 ? -1 : req_put(out, len, rec.callsign);
}

int dev_read_vtppp_range(uint8_t *out, uint32_t len)
{
    dev_vtppp_range r{};
    if (conf_get_vtppp_enable(&r.enable) != 0 || conf_get_vtppp_range(&r.range) != 0) {
        return -1;
    }
    return req_put(out, len, r);
}

int dev_read_userlog_config(uint8_t *out, uint32_t len)
{
    uint8_t flags[CONF_USERLOG_FLAGS] = {};
    if (conf_get_userlog_config(flags) != 0) {
        return -1;
    }
    // The whole buffer is zeroed, then at most min(len, flag count) bytes are copied. A longer
    // buffer keeps a zero tail, and a shorter one gets the leading flags only.
    std::memset(out, 0, len);
    std::memcpy(out, flags, std::min<size_t>(len, sizeof(flags)));
    return 0;
}

int dev_read_email_alert_ex(uint8_t *out, uint32_t len)
{
    uint8_t flags[CONF_MAIL_ALERT_EX_FLAGS] = {};
    if (conf_get_mail_alert_ex_enable(flags) != 0) {
        return -1;
    }
    std::memset(out, 0, len);
    std::memcpy(out, flags, std::min<size_t>(len, sizeof(flags)));
    return 0;
}

// The frequency code the `raw` data runs at.
int dev_read_raw_maxfrq(uint8_t *out, uint32_t len)
{
    return req_put(out, len, dat_frq_source(DAT_ID_RAW));
}

// The applied firewall blocks; the peer's record is 4 bytes longer, a zero tail.
int dev_read_firewall_para(uint8_t *out, uint32_t len)
{
    dev_firewall_get rec{};
    if (g_firewall_ops.get_para(&rec.para) != 0) {
        return -1;
    }
    return req_put(out, len, rec);
}

int dev_write_recent_base_position(const uint8_t *in, uint32_t len)
{
    auto p = req_take<dev_recent_positions>(in, len);
    // The count is checked before anything is stored, since it tells conf_set_recent_position how
    // many entries of each array to take.
    if (p.count > CONF_RECENT_POSITION_MAX) {
        VT_LOG(VT_LOG_ERROR, "recent position count( %u ) out of range\n", static_cast<unsigned>(p.count));
        return -1;
    }
    double b[CONF_RECENT_POSITION_MAX], l[CONF_RECENT_POSITION_MAX], h[CONF_RECENT_POSITION_MAX];
    std::memcpy(b, p.b, sizeof(b));
    std::memcpy(l, p.l, sizeof(l));
    std::memcpy(h, p.h, sizeof(h));
    if (conf_set_recent_position(b, l, h, p.count) != 0) {
        return -1;
    }
    // The tord is stored only after the positions succeed, and its result becomes the function's
    // result.
    return conf_set_tord(p.tord);
}

int dev_write_recent_base_position_op(const uint8_t *in, uint32_t len)
{
    auto op = req_take<dev_recent_position_op>(in, len);
    switch (op.op) {
    case kOpAdd:
        return conf_add_recent_position(op.b, op.l, op.h);
    case kOpDelete:
        return conf_del_recent_position_by_index(op.index);
    case kOpModify:
        return conf_modify_recent_position_by_index(op.index, op.b, op.l, op.h);
    default:
        VT_LOG(VT_LOG_ERROR, "recent position operation( %u ) not valid\n", static_cast<unsigned>(op.op));
        return -1;
    }
}

// The window restarts at once; the store keeps it for the next start.
int dev_write_vtppp_range(const uint8_t *in, uint32_t len)
{
    auto r = req_take<dev_vtppp_range>(in, len);
    // The live window is changed first. If that fails, neither stored value is touched.
    if (vtppp_set_range(r.range) != 0) {
        return -1;
    }
    // The enable flag is stored only if the range store succeeded, because && stops at the first
    // failure.
    return conf_set_vtppp_range(r.range) == 0 && conf_set_vtppp_enable(r.enable) == 0 ? 0 : -1;
}

// The requester's switched-on subscriptions, in port then data order.
req_reply dev_to_mng_cmd__get_io_data_config_list__parser(const req_ctx &ctx)
{
    // Static storage keeps the payload valid after the parser returns. It is cleared each call, so
    // every call reuses one buffer.
    static dev_io_data_config_list list;
    list = {};
    for (uint32_t io = 1; io <= kPortMax; ++io) {
        // Data types run from 1 to DEV_SUB_LIST_TYPES - 1 here, one fewer than the per-port list
        // below. The scan stops once DEV_IO_CONFIG_ENTRIES entries are filled, and further matches
        // are dropped.
        for (uint32_t dt = 1; dt < DEV_SUB_LIST_TYPES && list.count < DEV_IO_CONFIG_ENTRIES; ++dt) {
            uint32_t frq = 0;
            // Only entries that are found and not CONF_FRQ_OFF are listed. The fourth field is
            // always 0.
            if (conf_get_sub_info(ctx.requester, io, dt, &frq) == 0 && frq != CONF_FRQ_OFF) {
                list.entry[list.count++] = {io, dt, frq, 0};
            }
        }
    }
    return reply_payload(&list, sizeof(list));
}

// Every data type's stored frequency on one port of the requester.
req_reply dev_to_mng_cmd__get_sub_gnss_data_list__parser(const req_ctx &ctx)
{
    static dev_sub_gnss_data_list list;
    list = {};
    // The port id is read from the request's parameter bytes with req_take.
    list.io_id = req_take<uint32_t>(ctx.param, ctx.param_len);
    for (uint32_t dt = 1; dt <= DEV_SUB_LIST_TYPES; ++dt) {
        uint32_t frq = 0;
        // Type dt lands in slot dt - 1. Types whose lookup fails keep 0, while stored ones keep
        // their value even when it is CONF_FRQ_OFF.
        if (conf_get_sub_info(ctx.requester, list.io_id, dt, &frq) == 0) {
            list.frq[dt - 1] = frq;
        }
    }
    return reply_payload(&list, sizeof(list));
}

req_reply dev_to_mng_cmd__set_firewall_para__parser(const req_ctx &ctx)
{
    auto rec = req_take<dev_firewall_set>(ctx.param, ctx.param_len);
    // Answers result 1 when firewall_setting_apply returns 0, and 2 otherwise.
    return reply_result(firewall_setting_apply(&rec.para, rec.part) == 0 ? 1 : 2);
}
