/*
 * Converts dsm's settings and subscriptions between conf accessors and the packed records of the
 * dsm request rows. The read hooks fill an output buffer of a given length and return 0, or -1
 * when the accessor fails. The write hooks decode their record with req_take and pass its fields,
 * together with their buffer sizes, to a conf setter. Each indexed query takes a link, record or
 * port index from the first request word, reads the matching setting into a record echoing that
 * index, and replies through answer(). answer() keeps one static buffer per record type, and that
 * buffer is shared by every parser answering with that type.
 */
#include "cmd_parsers/dsm/dsm_access.h"

#include <algorithm>
#include <cstring>

#include "cmd_parsers/dsm/dsm_payloads.h"
#include "cmd_parsers/req_adapters.h"
#include "conf/conf_accessors.h"
#include "conf/conf_record.h"
#include "conf/conf_subpub.h"
#include "framework/vt_log.h"
#include "framework/vt_module_ids.h"
#include "framework/vt_share_data.h"
#include "sys/sys_hw_info.h"
#include "table/power_status.h"

namespace
{
// kPortMax and kDatTypeMax bound the port-by-data-type scan of dsm's subscriptions.
constexpr uint32_t kDiffFirst = 2; // differential formats: data ids 2..10
constexpr uint32_t kDiffLast = 10;
constexpr uint32_t kPortMax = 36;
constexpr uint32_t kDatTypeMax = 64;

uint32_t index_of(const req_ctx &ctx)
{
    return req_take<uint32_t>(ctx.param, ctx.param_len);
}

// A query answered with a record, or zeros when its accessor fails.
template <typename T> req_reply answer(const T &rec, int rc, const char *accessor)
{
    // There is one buffer per T, so parsers sharing a record type (dsm_link_word, dsm_index_word)
    // also share this storage. A failure answers all zeros instead of a partial record and logs
    // the accessor's name.
    static T out;
    if (rc != 0) {
        VT_LOG(VT_LOG_ERROR, "%s() error\n", accessor);
        std::memset(&out, 0, sizeof(out));
    } else {
        out = rec;
    }
    return reply_payload(&out, sizeof(out));
}
} // namespace

int dsm_read_satellite_able(uint8_t *out, uint32_t len)
{
    // On a failed read, -1 is returned before out is touched. On success out is zeroed to len
    // first, so any bytes past the array stay zero.
    int32_t able[CONF_SATELLITE_ITEMS] = {};
    if (conf_get_satellite_able(able) != 0) {
        return -1;
    }
    std::memset(out, 0, len);
    std::memcpy(out, able, std::min<size_t>(len, sizeof(able)));
    return 0;
}

// Every switched-on subscription of dsm's ports, in port then data order.
int dsm_read_data_feature(uint8_t *out, uint32_t len)
{
    dsm_data_feature f{};
    for (uint32_t io = 1; io <= kPortMax; ++io) {
        // Once count reaches DSM_FEATURE_ENTRIES, the inner condition ends every remaining loop
        // immediately. The first entries in port-then-data order are kept, and the rest are
        // dropped without an error.
        for (uint32_t dt = 1; dt <= kDatTypeMax && f.count < DSM_FEATURE_ENTRIES; ++dt) {
            uint32_t frq = 0;
            if (conf_get_sub_info(VT_MOD_ID_DSM, io, dt, &frq) == 0 && frq != CONF_FRQ_OFF) {
                f.entry[f.count++] = {io, dt, frq, 0};
            }
        }
    }
    return req_put(out, len, f);
}

int dsm_read_radio_power_status(uint8_t *out, uint32_t len)
{
    return req_put(out, len, table_get_radio_power_status());
}

int dsm_read_wifi_ap_para(uint8_t *out, uint32_t len)
{
    dsm_wifi_ap_para p{};
    if (conf_get_wifi_ap_param(p.ssid, sizeof(p.ssid), &p.password_type, p.password, sizeof(p.password)) != 0) {
        return -1;
    }
    return req_put(out, len, p);
}

int dsm_read_firmware_version(uint8_t *out, uint32_t len)
{
    // out is zeroed to len before the copy, so a shorter version string is zero padded.
    static constexpr char kVersion[] = VT_FIRMWARE_VERSION;
    std::memset(out, 0, len);
    std::memcpy(out, kVersion, std::min<size_t>(len, sizeof(kVersion)));
    return 0;
}

// The circuit-switched dial fields (number, switch, base or rover) of the dial record.
int dsm_write_csd_para(const uint8_t *in, uint32_t len)
{
    // The whole dial record is read first so that its other fields survive the write; a failed
    // read returns -1 without writing.
    conf_gprs_account acc{};
    if (conf_get_grps_account(&acc) != 0) {
        return -1;
    }
    constexpr size_t kCsd = sizeof(acc.csd_num) + sizeof(acc.csd_enable) + sizeof(acc.csd_base);
    // The copy spans csd_num and the two fields after it, so those three must stay adjacent and in
    // that order in conf_gprs_account.
    std::memcpy(acc.csd_num, in, std::min<size_t>(len, kCsd));
    return conf_set_grps_account(&acc);
}

int dsm_write_wifi_ap_para(const uint8_t *in, uint32_t len)
{
    // The text fields are passed with their full buffer sizes; the link writes below follow the
    // same decode-then-set pattern.
    auto p = req_take<dsm_wifi_ap_para>(in, len);
    return conf_set_wifi_ap_param(p.ssid, sizeof(p.ssid), p.password_type, p.password, sizeof(p.password));
}

int dsm_write_link_auto_open(const uint8_t *in, uint32_t len)
{
    auto w = req_take<dsm_link_word>(in, len);
    return conf_set_link_auto_open(w.link, w.value);
}

int dsm_write_link_ip_addr(const uint8_t *in, uint32_t len)
{
    auto a = req_take<dsm_link_ip_addr>(in, len);
    return conf_set_link_ip_info(a.link, a.ip, a.port, a.is_host, a.host, sizeof(a.host));
}

int dsm_write_link_data_source(const uint8_t *in, uint32_t len)
{
    auto s = req_take<dsm_link_data_source>(in, len);
    return conf_set_link_data_source(s.link, s.source, sizeof(s.source));
}

int dsm_write_link_account(const uint8_t *in, uint32_t len)
{
    auto a = req_take<dsm_link_account>(in, len);
    return conf_set_link_account(a.link, a.name, sizeof(a.name), a.password, sizeof(a.password));
}

int dsm_write_link_server_type(const uint8_t *in, uint32_t len)
{
    auto w = req_take<dsm_link_word>(in, len);
    return conf_set_link_server_type(w.link, w.value);
}

int dsm_write_record_auto_open(const uint8_t *in, uint32_t len)
{
    auto w = req_take<dsm_index_word>(in, len);
    return conf_set_record_auto_open(w.index, w.value);
}

// The differential format a port carries: the first of data ids 2..10
// subscribed on it above "frq_off", else 0.
req_reply dsm_to_mng_cmd__get_diff_output_type__parser(const req_ctx &ctx)
{
    // Static storage for the reply pointer, reset on every call. The loop stops at the first
    // match: if data ids 2 and 5 are both above CONF_FRQ_OFF, the answer is 2, and if none is, it
    // is 0.
    static uint32_t type;
    type = 0;
    uint32_t io = index_of(ctx);
    for (uint32_t dt = kDiffFirst; dt <= kDiffLast && type == 0; ++dt) {
        uint32_t frq = 0;
        if (conf_get_sub_info(VT_MOD_ID_DSM, io, dt, &frq) == 0 && frq > CONF_FRQ_OFF) {
            type = dt;
        }
    }
    return reply_payload(&type, sizeof(type));
}

req_reply dsm_to_mng_cmd__get_netlink_auto_open__parser(const req_ctx &ctx)
{
    // The index is echoed back in the answer; with a failed read, the whole record, index
    // included, comes back as zeros.
    dsm_link_word w{index_of(ctx), 0};
    return answer(w, conf_get_link_auto_open(w.link, &w.value), "conf_get_link_auto_open");
}

req_reply dsm_to_mng_cmd__get_netlink_ip_addr__parser(const req_ctx &ctx)
{
    dsm_link_ip_addr a{};
    a.link = index_of(ctx);
    return answer(a, conf_get_link_ip_info(a.link, &a.ip, &a.port, &a.is_host, a.host, sizeof(a.host)),
                  "conf_get_link_ip_info");
}

req_reply dsm_to_mng_cmd__get_netlink_data_source__parser(const req_ctx &ctx)
{
    dsm_link_data_source s{};
    s.link = index_of(ctx);
    return answer(s, conf_get_link_data_source(s.link, s.source, sizeof(s.source)), "conf_get_link_data_source");
}

req_reply dsm_to_mng_cmd__get_netlink_account__parser(const req_ctx &ctx)
{
    dsm_link_account a{};
    a.link = index_of(ctx);
    return answer(a, conf_get_link_account(a.link, a.name, sizeof(a.name), a.password, sizeof(a.password)),
                  "conf_get_link_account");
}

req_reply dsm_to_mng_cmd__get_netlink_server_type__parser(const req_ctx &ctx)
{
    dsm_link_word w{index_of(ctx), 0};
    return answer(w, conf_get_link_server_type(w.link, &w.value), "conf_get_link_server_type");
}

req_reply dsm_to_mng_cmd__get_record_para__parser(const req_ctx &ctx)
{
    dsm_record_para p{};
    p.id = index_of(ctx);
    int rc = conf_get_record_para(p.id, &p.stream);
    // The angle mask is read only after the record parameters succeed. Either failure zeros the
    // whole answer, and both are logged under conf_get_record_para.
    if (rc == 0) {
        rc = conf_get_angle_mask(&p.angle_mask);
    }
    return answer(p, rc, "conf_get_record_para");
}

req_reply dsm_to_mng_cmd__get_record_auto_open__parser(const req_ctx &ctx)
{
    dsm_index_word w{index_of(ctx), 0};
    return answer(w, conf_get_record_auto_open(w.index, &w.value), "conf_get_record_auto_open");
}

req_reply dsm_to_mng_cmd__get_user_uart_baud__parser(const req_ctx &ctx)
{
    // The index is passed to conf_get_com_baud as the port, and the reply shares the
    // dsm_index_word buffer with the record auto-open query.
    dsm_index_word w{index_of(ctx), 0};
    return answer(w, conf_get_com_baud(w.index, &w.value), "conf_get_com_baud");
}
