/*
 * Serves the web interface's configuration requests. Read handlers fetch a stored setting and copy
 * it into the caller's buffer. Indexed queries take an index from the request's first word, read
 * the matching entry into a static record, and return a reply that points at that record. Write
 * handlers rebuild the request's record, refuse texts that fail the single-line check, and store
 * the rest. Build handlers prepare the payload that a request forwards to another module, and for
 * Wi-Fi they also pick the command. read_netserver and store_netserver are shared by the query,
 * write and build paths of the network server, so all three read and write the same record.
 */
#include "cmd_parsers/cgi/cgi_access.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "action/mng_action__ftp_push.h"
#include "action/mng_receiver_info.h"
#include "cmd_parsers/cgi/cgi_payloads.h"
#include "cmd_parsers/req_adapters.h"
#include "conf/conf_access.h"
#include "conf/conf_accessors.h"
#include "conf/conf_antenna.h"
#include "conf/conf_file.h"
#include "conf/conf_oem.h"
#include "conf/conf_subpub.h"
#include "framework/vt_log.h"
#include "framework/vt_module_ids.h"
#include "framework/vt_path.h"
#include "framework/vt_share_data.h"
#include "framework/vt_text.h"
#include "sys/sys_hw_desc.h"
#include "sys/sys_hw_file.h"
#include "sys/sys_services.h"
#include "table/power_status.h"

namespace
{
// v starts at zero, so an empty parameter yields 0. A parameter shorter than four bytes fills only
// the first bytes of v and leaves the rest zero. Bytes past the fourth are ignored.
uint32_t first_word(const req_ctx &ctx)
{
    uint32_t v = 0;
    std::memcpy(&v, ctx.param, std::min<uint32_t>(ctx.param_len, 4));
    return v;
}

// One answer buffer for the indexed queries: the engine copies it before the next request.
template <typename T> req_reply answer_or_zeros(T &rec, int rc, const char *what)
{
    // On failure the whole record is cleared, including the index the caller echoed into it, so
    // the page gets zeros throughout rather than a half-filled answer. The reply points at rec,
    // which is why every caller keeps rec static.
    if (rc != 0) {
        VT_LOG(VT_LOG_ERROR, "%s() error\n", what);
        rec = T{};
    }
    return reply_payload(&rec, sizeof(rec));
}

// Ports 5 and 36 (radio and modem) are served by misc; every other port by dsm.
uint32_t port_owner(uint32_t io_id)
{
    // For example, io_id 36 gives VT_MOD_ID_MISC and io_id 4 gives VT_MOD_ID_DSM.
    return io_id == 5 || io_id == 36 ? VT_MOD_ID_MISC : VT_MOD_ID_DSM;
}
} // namespace

// --- reads ------------------------------------------------------------------------

int cgi_read_bt_pin(uint8_t *out, uint32_t len)
{
    cgi_bt_pin p{};
    if (conf_get_bluetooth_pin(p.pin, sizeof(p.pin)) != 0) {
        return -1;
    }
    return req_put(out, len, p);
}

int cgi_read_satellite_able(uint8_t *out, uint32_t len)
{
    int32_t able[CONF_SATELLITE_ITEMS] = {};
    if (conf_get_satellite_able(able) != 0) {
        return -1;
    }
    return req_put(out, len, able);
}

// The 20 tracking flags travel as 32-bit words.
int cgi_read_signal_tracking(uint8_t *out, uint32_t len)
{
    uint8_t flags[CONF_SIGNAL_TRACK_FLAGS] = {};
    if (conf_get_signal_tracking_status(flags) != 0) {
        return -1;
    }
    uint32_t words[CONF_SIGNAL_TRACK_FLAGS] = {};
    // Each byte flag is widened to its own word, so a flag of 1 becomes the word 1 and a flag of 0
    // stays 0.
    std::copy(std::begin(flags), std::end(flags), words);
    return req_put(out, len, words);
}

int cgi_read_wifi_ap(uint8_t *out, uint32_t len)
{
    cgi_wifi_ap ap{};
    if (conf_get_wifi_ap_param(ap.ssid, sizeof(ap.ssid), &ap.password_type, ap.password, sizeof(ap.password)) != 0) {
        return -1;
    }
    // enable is not read from the configuration. This read always reports the access point as
    // enabled, and cgi_build_wifi_mode forwards this same record for mode 1.
    ap.enable = 1;
    return req_put(out, len, ap);
}

int cgi_read_radio_power_status(uint8_t *out, uint32_t len)
{
    return req_put(out, len, table_get_radio_power_status());
}

int cgi_read_file_base_info(uint8_t *out, uint32_t len)
{
    cgi_file_base_info b{};
    if (conf_get_file_base_info(b.base_name, b.base_num) != 0) {
        return -1;
    }
    return req_put(out, len, b);
}

int cgi_read_eth_ip(uint8_t *out, uint32_t len)
{
    cgi_eth_ip e{};
    if (conf_get_ethernet_ip(&e.ip, &e.gateway, &e.mask, &e.dns) != 0) {
        return -1;
    }
    return req_put(out, len, e);
}

int cgi_read_mail_alert_addr(uint8_t *out, uint32_t len)
{
    cgi_mail_alert_addr m{};
    if (conf_get_mail_alert_addr(m.addr[0], CGI_MAIL_ADDR_LEN, m.addr[1], CGI_MAIL_ADDR_LEN, m.addr[2],
                                 CGI_MAIL_ADDR_LEN) != 0) {
        return -1;
    }
    return req_put(out, len, m);
}

int cgi_read_ftp_encrypt(uint8_t *out, uint32_t len)
{
    cgi_ftp_encrypt f{};
    if (conf_get_ftp_encrypt(f.name, sizeof(f.name), f.password, sizeof(f.password)) != 0) {
        return -1;
    }
    return req_put(out, len, f);
}

int cgi_read_antenna_info(uint8_t *out, uint32_t len)
{
    cgi_antenna_info a{};
    char name[32] = {}, num[32] = {}, factory[32] = {};
    if (conf_get_antenna_info(&a.type_index, &a.method, &a.height, name, num, factory, sizeof(name)) != 0) {
        return -1;
    }
    vt_text_put(a.name, name);
    vt_text_put(a.num, num);
    vt_text_put(a.factory, factory);
    return req_put(out, len, a);
}

int cgi_read_oem_config(uint8_t *out, uint32_t len)
{
    cgi_oem_config o{};
    char t[4][CONF_OEM_LINE_MAX + 1] = {};
    if (conf_get_oem_customer_info(t[0], t[1], t[2], t[3], sizeof(t[0])) != 0) {
        return -1;
    }
    vt_text_put(o.manufacturer, t[0]);
    vt_text_put(o.ant_type, t[1]);
    vt_text_put(o.radio_protocol, t[2]);
    vt_text_put(o.rec_type, t[3]);
    return req_put(out, len, o);
}

int cgi_read_satellite_type(uint8_t *out, uint32_t len)
{
    uint32_t flags[CONF_SATELLITE_TYPE_FLAGS] = {};
    if (conf_get_satellite_type_enable(flags) != 0) {
        return -1;
    }
    return req_put(out, len, flags);
}

int cgi_read_snr(uint8_t *out, uint32_t len)
{
    uint32_t flags[CONF_SNR_FLAGS] = {};
    if (conf_get_siganl_to_noise_ratio_enable(flags) != 0) {
        return -1;
    }
    return req_put(out, len, flags);
}

int cgi_read_firmware_version(uint8_t *out, uint32_t len)
{
    char text[CGI_FIRMWARE_LEN] = {};
    vt_text_put(text, VT_FIRMWARE_VERSION);
    return req_put(out, len, text);
}

int cgi_read_system_time(uint8_t *out, uint32_t len)
{
    sys_date d{};
    if (sys_get_date(&d) != 0) {
        return -1;
    }
    // Each date field is narrowed to 16 bits, in the order year, month, day, hour, minute, second
    // that cgi_system_time is initialised in.
    cgi_system_time t = {static_cast<uint16_t>(d.year),   static_cast<uint16_t>(d.month),
                         static_cast<uint16_t>(d.day),    static_cast<uint16_t>(d.hour),
                         static_cast<uint16_t>(d.minute), static_cast<uint16_t>(d.second)};
    return req_put(out, len, t);
}

int cgi_read_run_time(uint8_t *out, uint32_t len)
{
    uint32_t s = 0;
    if (sys_get_uptime(&s) != 0) {
        return -1;
    }
    // Hours are not wrapped at a day. For example, 3725 s gives 1 h 2 min 5 s, and 90000 s gives
    // 25 h 0 min 0 s.
    cgi_run_time t = {s / 3600, s / 60 % 60, s % 60};
    return req_put(out, len, t);
}

int cgi_read_disk_info(uint8_t *out, uint32_t len)
{
    sys_storage_info in{}, usb{};
    // Only a failure to read the internal storage refuses the request. The USB read's result is
    // not checked.
    if (sys_get_internal_storage(&in) != 0) {
        return -1;
    }
    sys_get_usb_storage(&usb); // no USB disk reads zeros
    cgi_disk_info d = {in.total_mb, in.avail_mb, in.used_mb, usb.total_mb, usb.avail_mb};
    return req_put(out, len, d);
}

int cgi_read_log_file(uint8_t *out, uint32_t len)
{
    cgi_log_file f{};
    const char *path = conf_get_log_file();
    // The reply carries the configured path as it is, while stat looks at vt_path of it. If stat
    // fails, size stays 0 and the path is still answered.
    vt_text_put(f.path, path);
    struct stat st {
    };
    if (stat(vt_path(path).c_str(), &st) == 0) {
        f.size = static_cast<uint32_t>(st.st_size);
    }
    return req_put(out, len, f);
}

// The last 1024 bytes of the push log (an absent log reads as empty).
int cgi_read_push_log(uint8_t *out, uint32_t len)
{
    // If the allocation fails, -1 is returned. Once the record exists, the function returns 0
    // whatever req_put returns.
    auto *p = new (std::nothrow) cgi_push_log{};
    if (p == nullptr) {
        return -1;
    }
    FILE *fp = std::fopen(vt_path(FTP_PUSH_LOG_PATH).c_str(), "rbe");
    if (fp != nullptr) {
        std::fseek(fp, 0, SEEK_END);
        long size = std::ftell(fp);
        // For example, a log of 3000 bytes is read from offset 1976, and a log of 300 bytes is
        // read from 0. A failed ftell gives -1, which becomes offset 0 and a file_size of 0.
        long from = std::max(0L, size - static_cast<long>(CGI_PUSH_LOG_TEXT));
        std::fseek(fp, from, SEEK_SET);
        p->file_size = static_cast<uint32_t>(std::max(0L, size));
        p->text_len = static_cast<uint32_t>(std::fread(p->text, 1, sizeof(p->text), fp));
        std::fclose(fp);
    }
    req_put(out, len, *p);
    delete p;
    return 0;
}

// --- indexed queries ----------------------------------------------------------------

req_reply cgi_query_link_auto_open(const req_ctx &ctx)
{
    // r is shared by every call of this query, so it is reset with the new index and a zero value
    // before each read.
    static cgi_indexed_u32 r;
    r = {first_word(ctx), 0};
    return answer_or_zeros(r, conf_get_link_auto_open(r.index, &r.value), "conf_get_link_auto_open");
}

req_reply cgi_query_link_ip(const req_ctx &ctx)
{
    static cgi_link_ip r;
    // The whole static record is cleared first, so that texts from an earlier link cannot remain
    // behind a shorter answer.
    r = {};
    r.link = first_word(ctx);
    return answer_or_zeros(r, conf_get_link_ip_info(r.link, &r.ip, &r.port, &r.is_host, r.host, sizeof(r.host)),
                           "conf_get_link_ip_info");
}

req_reply cgi_query_link_source(const req_ctx &ctx)
{
    static cgi_link_source r;
    r = {};
    r.link = first_word(ctx);
    return answer_or_zeros(r, conf_get_link_data_source(r.link, r.source, sizeof(r.source)),
                           "conf_get_link_data_source");
}

req_reply cgi_query_link_account(const req_ctx &ctx)
{
    static cgi_link_account r;
    r = {};
    r.link = first_word(ctx);
    return answer_or_zeros(r, conf_get_link_account(r.link, r.name, sizeof(r.name), r.password, sizeof(r.password)),
                           "conf_get_link_account");
}

req_reply cgi_query_link_server_type(const req_ctx &ctx)
{
    static cgi_indexed_u32 r;
    r = {first_word(ctx), 0};
    return answer_or_zeros(r, conf_get_link_server_type(r.index, &r.value), "conf_get_link_server_type");
}

namespace
{
// The record is cleared before the read, so its fields are defined even when the configuration
// read fails.
int read_netserver(uint32_t id, cgi_netserver *r)
{
    *r = {};
    r->id = id;
    return conf_get_neterver(id, &r->auto_open, &r->type, &r->port, r->name, sizeof(r->name), r->password,
                             sizeof(r->password), r->source, sizeof(r->source));
}
} // namespace

req_reply cgi_query_netserver_auto_open(const req_ctx &ctx)
{
    static cgi_indexed_u32 r;
    // ns needs no initialiser because read_netserver clears it. If rc is not 0, the pair built
    // from it is zeroed again by answer_or_zeros.
    cgi_netserver ns;
    int rc = read_netserver(first_word(ctx), &ns);
    r = {ns.id, ns.auto_open};
    return answer_or_zeros(r, rc, "conf_get_neterver");
}

req_reply cgi_query_netserver(const req_ctx &ctx)
{
    static cgi_netserver r;
    // No reset is needed here because read_netserver clears the static record itself.
    return answer_or_zeros(r, read_netserver(first_word(ctx), &r), "conf_get_neterver");
}

req_reply cgi_query_record_para(const req_ctx &ctx)
{
    static cgi_record_para r;
    r = {};
    r.id = first_word(ctx);
    return answer_or_zeros(r, conf_get_record_para(r.id, &r.stream), "conf_get_record_para");
}

req_reply cgi_query_record_auto_open(const req_ctx &ctx)
{
    static cgi_indexed_u32 r;
    r = {first_word(ctx), 0};
    return answer_or_zeros(r, conf_get_record_auto_open(r.index, &r.value), "conf_get_record_auto_open");
}

req_reply cgi_query_ftp_push_server(const req_ctx &ctx)
{
    static conf_ftp_server r;
    r = {};
    // The index is passed to the configuration separately and is not written into r by this code.
    // On failure the answer is all zeros.
    return answer_or_zeros(r, conf_get_record_ftp_push_server(first_word(ctx), &r), "conf_get_record_ftp_push_server");
}

req_reply cgi_query_com_baud(const req_ctx &ctx)
{
    static cgi_indexed_u32 r;
    r = {first_word(ctx), 0};
    return answer_or_zeros(r, conf_get_com_baud(r.index, &r.value), "conf_get_com_baud");
}

// The request names the port and the data id; the answer adds the stored frequency.
req_reply cgi_query_port_sub(const req_ctx &ctx)
{
    static cgi_port_sub r;
    // The request record is taken whole. frq and param are then cleared so that values sent by the
    // page are never echoed back as if they were stored. port_owner picks whose subscription is
    // read, so io_id 5 reads misc's subscription.
    r = req_take<cgi_port_sub>(ctx.param, ctx.param_len);
    r.frq = 0;
    r.param = 0;
    return answer_or_zeros(r, conf_get_sub_info(port_owner(r.io_id), r.io_id, r.dat_id, &r.frq), "conf_get_sub_info");
}

// --- writes -----------------------------------------------------------------------

int cgi_write_bt_pin(const uint8_t *in, uint32_t len)
{
    auto p = req_take<cgi_bt_pin>(in, len);
    if (!vt_text_single_line(p.pin, sizeof(p.pin))) {
        return -1;
    }
    // The length is counted only inside the field, so a PIN that fills the field with no
    // terminator is stored at the field's full size.
    return conf_set_bluetooth_pin(p.pin, strnlen(p.pin, sizeof(p.pin)));
}

// The base position is also remembered as the last position.
int cgi_write_base_position(const uint8_t *in, uint32_t len)
{
    auto pos = req_take<conf_base_position>(in, len);
    // If the base position is refused, the last position is left alone. If the base is stored but
    // the last position fails, the result is the last position's failure.
    if (conf_set_base_position(&pos) != 0) {
        return -1;
    }
    return conf_set_last_position(pos.b, pos.l, pos.h);
}

int cgi_write_satellite_able(const uint8_t *in, uint32_t len)
{
    int32_t able[CONF_SATELLITE_ITEMS] = {};
    // Input shorter than the array leaves the remaining items at 0. Bytes beyond the array are
    // ignored.
    std::memcpy(able, in, std::min<size_t>(len, sizeof(able)));
    return conf_set_satellite_able(able);
}

int cgi_write_signal_tracking(const uint8_t *in, uint32_t len)
{
    uint32_t words[CONF_SIGNAL_TRACK_FLAGS] = {};
    std::memcpy(words, in, std::min<size_t>(len, sizeof(words)));
    uint8_t flags[CONF_SIGNAL_TRACK_FLAGS] = {};
    // Every word must be 0 or 1, and the check runs before anything is stored. For example, words
    // {1, 0, 2, ...} refuse the whole request, and no flag changes.
    for (uint32_t i = 0; i < CONF_SIGNAL_TRACK_FLAGS; ++i) {
        if (words[i] > 1) {
            return -1;
        }
        flags[i] = static_cast<uint8_t>(words[i]);
    }
    return conf_set_signal_tracking_status(flags);
}

int cgi_write_wifi_ap(const uint8_t *in, uint32_t len)
{
    auto ap = req_take<cgi_wifi_ap>(in, len);
    // Both lengths are bounded by their fields, so an unterminated field is passed at its full
    // size.
    return conf_set_wifi_ap_param(ap.ssid, strnlen(ap.ssid, sizeof(ap.ssid)), ap.password_type, ap.password,
                                  strnlen(ap.password, sizeof(ap.password)));
}

int cgi_write_link_auto_open(const uint8_t *in, uint32_t len)
{
    auto r = req_take<cgi_indexed_u32>(in, len);
    return conf_set_link_auto_open(r.index, r.value);
}

int cgi_write_link_ip(const uint8_t *in, uint32_t len)
{
    auto r = req_take<cgi_link_ip>(in, len);
    // The check runs on the raw field, while the text that is stored, and its strlen, come from
    // the cgi_text copy.
    cgi_text host(r.host);
    if (!vt_text_single_line(r.host, sizeof(r.host))) {
        return -1;
    }
    return conf_set_link_ip_info(r.link, r.ip, r.port, r.is_host, host.s, std::strlen(host.s));
}

int cgi_write_link_source(const uint8_t *in, uint32_t len)
{
    auto r = req_take<cgi_link_source>(in, len);
    cgi_text source(r.source);
    if (!vt_text_single_line(r.source, sizeof(r.source))) {
        return -1;
    }
    return conf_set_link_data_source(r.link, source.s, std::strlen(source.s));
}

int cgi_write_link_account(const uint8_t *in, uint32_t len)
{
    auto r = req_take<cgi_link_account>(in, len);
    cgi_text name(r.name), password(r.password);
    if (!vt_text_single_line(r.name, sizeof(r.name)) || !vt_text_single_line(r.password, sizeof(r.password))) {
        return -1;
    }
    return conf_set_link_account(r.link, name.s, std::strlen(name.s), password.s, std::strlen(password.s));
}

int cgi_write_link_server_type(const uint8_t *in, uint32_t len)
{
    auto r = req_take<cgi_indexed_u32>(in, len);
    return conf_set_link_server_type(r.index, r.value);
}

namespace
{
// Each of the three texts must pass the single-line check before any field is stored, so one bad
// text refuses the whole server record.
int store_netserver(const cgi_netserver &r)
{
    cgi_text name(r.name), password(r.password), source(r.source);
    if (!vt_text_single_line(r.name, sizeof(r.name)) || !vt_text_single_line(r.password, sizeof(r.password)) ||
        !vt_text_single_line(r.source, sizeof(r.source))) {
        return -1;
    }
    return conf_set_neterver(r.id, r.auto_open, r.type, r.port, name.s, std::strlen(name.s), password.s,
                             std::strlen(password.s), source.s, std::strlen(source.s));
}
} // namespace

// Only the automatic opening changes; the rest of the server is kept.
int cgi_write_netserver_auto_open(const uint8_t *in, uint32_t len)
{
    auto r = req_take<cgi_indexed_u32>(in, len);
    cgi_netserver ns;
    // The stored record is read, changed and written back. If the server cannot be read, nothing
    // is stored. Because store_netserver checks the texts again, a stored text that fails the
    // check also refuses this write.
    if (read_netserver(r.index, &ns) != 0) {
        return -1;
    }
    ns.auto_open = r.value;
    return store_netserver(ns);
}

int cgi_write_netserver(const uint8_t *in, uint32_t len)
{
    return store_netserver(req_take<cgi_netserver>(in, len));
}

int cgi_write_record_para(const uint8_t *in, uint32_t len)
{
    auto r = req_take<cgi_record_para>(in, len);
    return conf_set_record_para(r.id, &r.stream);
}

int cgi_write_record_auto_open(const uint8_t *in, uint32_t len)
{
    auto r = req_take<cgi_indexed_u32>(in, len);
    return conf_set_record_auto_open(r.index, r.value);
}

int cgi_write_ftp_push_server(const uint8_t *in, uint32_t len)
{
    auto s = req_take<conf_ftp_server>(in, len);
    // All five texts of the server are checked, and the index used for storing is taken from the
    // record itself.
    if (!vt_text_single_line(s.Description, sizeof(s.Description)) ||
        !vt_text_single_line(s.Directory, sizeof(s.Directory)) ||
        !vt_text_single_line(s.UserName, sizeof(s.UserName)) ||
        !vt_text_single_line(s.UserPasswd, sizeof(s.UserPasswd)) ||
        !vt_text_single_line(s.LocalDir, sizeof(s.LocalDir))) {
        return -1;
    }
    return conf_set_record_ftp_push_server(s.Index, &s);
}

int cgi_write_file_base_info(const uint8_t *in, uint32_t len)
{
    auto b = req_take<cgi_file_base_info>(in, len);
    cgi_text name(b.base_name), num(b.base_num);
    if (!vt_text_single_line(b.base_name, sizeof(b.base_name)) ||
        !vt_text_single_line(b.base_num, sizeof(b.base_num))) {
        return -1;
    }
    return conf_set_file_base_info(name.s, num.s);
}

int cgi_write_com_baud(const uint8_t *in, uint32_t len)
{
    auto r = req_take<cgi_indexed_u32>(in, len);
    // Any non-zero result from the configuration is reported as -1.
    return conf_set_com_baud(r.index, r.value) == 0 ? 0 : -1;
}

// Mail addresses end in mail headers: one line each.
int cgi_write_mail_alert_addr(const uint8_t *in, uint32_t len)
{
    auto m = req_take<cgi_mail_alert_addr>(in, len);
    cgi_text a0(m.addr[0]), a1(m.addr[1]), a2(m.addr[2]);
    if (!vt_text_single_line(m.addr[0], sizeof(m.addr[0])) || !vt_text_single_line(m.addr[1], sizeof(m.addr[1])) ||
        !vt_text_single_line(m.addr[2], sizeof(m.addr[2]))) {
        return -1;
    }
    return conf_set_mail_alert_addr(a0.s, std::strlen(a0.s), a1.s, std::strlen(a1.s), a2.s, std::strlen(a2.s));
}

int cgi_write_ftp_encrypt(const uint8_t *in, uint32_t len)
{
    auto f = req_take<cgi_ftp_encrypt>(in, len);
    cgi_text name(f.name), password(f.password);
    if (!vt_text_single_line(f.name, sizeof(f.name)) || !vt_text_single_line(f.password, sizeof(f.password))) {
        return -1;
    }
    return conf_set_ftp_encrypt(name.s, std::strlen(name.s), password.s, std::strlen(password.s));
}

int cgi_write_antenna_info(const uint8_t *in, uint32_t len)
{
    auto a = req_take<cgi_antenna_record>(in, len);
    cgi_text name(a.name), num(a.num), factory(a.factory);
    if (!vt_text_single_line(a.name, sizeof(a.name)) || !vt_text_single_line(a.num, sizeof(a.num)) ||
        !vt_text_single_line(a.factory, sizeof(a.factory))) {
        return -1;
    }
    return conf_set_antenna_info(a.type_index, a.method, a.height, name.s, num.s, factory.s);
}

// The OEM customer file, and the antenna maker and type it names.
int cgi_write_satellite_type(const uint8_t *in, uint32_t len)
{
    uint32_t flags[CONF_SATELLITE_TYPE_FLAGS] = {};
    std::memcpy(flags, in, std::min<size_t>(len, sizeof(flags)));
    return conf_set_satellite_type_enable(flags);
}

int cgi_write_snr(const uint8_t *in, uint32_t len)
{
    uint32_t flags[CONF_SNR_FLAGS] = {};
    std::memcpy(flags, in, std::min<size_t>(len, sizeof(flags)));
    return conf_set_siganl_to_noise_ratio_enable(flags);
}

// Removes the OEM customisation: the customer file and the two logos. A file
// already absent is not a failure.
int cgi_write_oem_clean(const uint8_t *, uint32_t)
{
    static const char *const kFiles[] = {CONF_OEM_FILE, "/web/www/pc/Resource/Images/oem.png",
                                         "/web/www/mobile/resources/images/oem.png"};
    // Every file is tried even after an earlier removal fails. rc ends at -1 if any removal failed
    // for a reason other than the file being absent.
    int rc = 0;
    for (const char *f : kFiles) {
        if (std::remove(vt_path(f).c_str()) != 0 && errno != ENOENT) {
            VT_LOG(VT_LOG_ERROR, "rm %s failure\n", f);
            rc = -1;
        }
    }
    return rc;
}

// --- forwarded payloads -----------------------------------------------------------

// The PIN ends in the Bluetooth password file: refused before misc sees it.
int cgi_build_bt_pin(const req_ctx &ctx, uint8_t *, uint32_t *, uint32_t *)
{
    // Nothing is written to out, len or cmd. The function only decides, through its result,
    // whether the request goes on.
    auto p = req_take<cgi_bt_pin>(ctx.param, ctx.param_len);
    if (!vt_text_single_line(p.pin, sizeof(p.pin))) {
        VT_LOG(VT_LOG_ERROR, "bt pin holds a control character, refused\n");
        return -1;
    }
    return 0;
}

int cgi_build_3g_dial_on(const req_ctx &, uint8_t *out, uint32_t *len, uint32_t *)
{
    conf_gprs_account acc{};
    if (conf_get_grps_account(&acc) != 0) {
        return -1;
    }
    // out must have room for a whole conf_gprs_account, and len is set to that size.
    std::memcpy(out, &acc, sizeof(acc));
    *len = sizeof(acc);
    return 0;
}

int cgi_build_3g_power_on(const req_ctx &, uint8_t *out, uint32_t *len, uint32_t *)
{
    cgi_3g_power_on p{};
    // The three reads run in order, and the first one that fails refuses the request before
    // anything is copied.
    if (conf_get_3g_auto_dial(&p.auto_dial) != 0 || conf_get_3g_band_mode(&p.band_mode) != 0 ||
        conf_get_grps_account(&p.account) != 0) {
        return -1;
    }
    std::memcpy(out, &p, sizeof(p));
    *len = sizeof(p);
    return 0;
}

// Link 0's address, source and account; the request names the link.
int cgi_build_netlink_open(const req_ctx &ctx, uint8_t *out, uint32_t *len, uint32_t *)
{
    cgi_netlink_open p{};
    p.link = first_word(ctx);
    // The four reads stop at the first failure, so a payload is copied only when the server type,
    // address, source and account were all read.
    if (conf_get_link_server_type(p.link, &p.server_type) != 0 ||
        conf_get_link_ip_info(p.link, &p.ip, &p.port, &p.is_host, p.host, sizeof(p.host)) != 0 ||
        conf_get_link_data_source(p.link, p.source, sizeof(p.source)) != 0 ||
        conf_get_link_account(p.link, p.name, sizeof(p.name), p.password, sizeof(p.password)) != 0) {
        return -1;
    }
    std::memcpy(out, &p, sizeof(p));
    *len = sizeof(p);
    return 0;
}

int cgi_build_source_list(const req_ctx &ctx, uint8_t *out, uint32_t *len, uint32_t *)
{
    cgi_source_list_query q{};
    q.link = first_word(ctx);
    if (conf_get_link_ip_info(q.link, &q.ip, &q.port, &q.is_host, q.host, sizeof(q.host)) != 0) {
        return -1;
    }
    VT_LOG(VT_LOG_INFO, "get link( %d ) source list param: ip( %#x ) port( %d )\n", static_cast<int>(q.link), q.ip,
           static_cast<int>(q.port));
    std::memcpy(out, &q, sizeof(q));
    *len = sizeof(q);
    return 0;
}

int cgi_build_netserver_open(const req_ctx &ctx, uint8_t *out, uint32_t *len, uint32_t *)
{
    cgi_netserver ns;
    // The forwarded payload is the whole network-server record as stored, with the id from the
    // request's first word.
    if (read_netserver(first_word(ctx), &ns) != 0) {
        return -1;
    }
    std::memcpy(out, &ns, sizeof(ns));
    *len = sizeof(ns);
    return 0;
}

// The recorder gets the antenna settings with the OEM maker and type in place.
// The OEM customisation: stored first (the customer information, the antenna
// information with the OEM maker and type, the cloud parameters and the alert
// mail addresses), then the antenna record goes to the recorder. The request
// carries no cloud or mail fields: what is stored for them is what the
// configuration holds, its built-in defaults written out where it has none.
// A text that would add a line to the OEM file refuses the whole request.
int cgi_build_oem_antenna(const req_ctx &ctx, uint8_t *out, uint32_t *len, uint32_t *)
{
    auto o = req_take<cgi_oem_config>(ctx.param, ctx.param_len);
    cgi_text maker(o.manufacturer), type(o.ant_type), protocol(o.radio_protocol), rec(o.rec_type);
    // The check runs on the copies that are stored later, not on the raw fields.
    if (!vt_text_single_line(maker.s) || !vt_text_single_line(type.s) || !vt_text_single_line(protocol.s) ||
        !vt_text_single_line(rec.s)) {
        VT_LOG(VT_LOG_ERROR, "OEM text holds a control character, refused\n");
        return -1;
    }
    VT_LOG(VT_LOG_INFO, "--set ant_manunal:%s, ant_type:%s, protol show :%s ,rec_type:%s\n", maker.s, type.s,
           protocol.s, rec.s);
    // A failure to store the customer information is only logged. If the antenna read below then
    // fails, the customer information may already be stored while the request is refused.
    if (mng_store_oem_customer_info(maker.s, type.s, protocol.s, rec.s) != 0) {
        VT_LOG(VT_LOG_ERROR, "++ conf_set_oem_customer_info faled...\n");
    }
    cgi_antenna_record a{};
    char name[32] = {}, num[32] = {}, factory[32] = {};
    if (conf_get_antenna_info(&a.type_index, &a.method, &a.height, name, num, factory, sizeof(name)) != 0) {
        return -1;
    }
    // A non-empty OEM type replaces the stored antenna name, and a non-empty maker replaces the
    // stored factory. For example, an empty ant_type keeps the stored name, and the serial number
    // is always kept.
    vt_text_put(a.name, type.s[0] != '\0' ? type.s : name);
    vt_text_put(a.num, num);
    vt_text_put(a.factory, maker.s[0] != '\0' ? maker.s : factory);
    if (conf_set_antenna_info(a.type_index, a.method, a.height, a.name, a.num, a.factory) != 0) {
        VT_LOG(VT_LOG_ERROR, "conf_set_antenna_info() failure\n");
    }
    conf_cloud_para cloud{};
    // The cloud parameters are read and written back unchanged. A failure of either step is only
    // logged.
    if (conf_get_cloud_para(&cloud) != 0 || conf_set_cloud_para(&cloud) != 0) {
        VT_LOG(VT_LOG_ERROR, "cloud parameters not stored\n");
    }
    std::memset(&cloud, 0, sizeof(cloud));
    char m1[CGI_MAIL_ADDR_LEN + 1] = {}, m2[CGI_MAIL_ADDR_LEN + 1] = {}, m3[CGI_MAIL_ADDR_LEN + 1] = {};
    // The mail addresses take the same read-and-write-back round trip, with each buffer one byte
    // larger than an address so that strlen always finds an end.
    if (conf_get_mail_alert_addr(m1, sizeof(m1), m2, sizeof(m2), m3, sizeof(m3)) != 0 ||
        conf_set_mail_alert_addr(m1, std::strlen(m1), m2, std::strlen(m2), m3, std::strlen(m3)) != 0) {
        VT_LOG(VT_LOG_ERROR, "conf_set_mail_alert_addr() failure\n");
    }
    // The recorder gets the antenna record with the OEM maker and type in place, even if storing
    // that record failed.
    std::memcpy(out, &a, sizeof(a));
    *len = sizeof(a);
    return 0;
}

// Wi-Fi mode: the access-point parameters go with command 63, the client
// parameters with command 64; the requested mode is stored once misc agrees.
int cgi_build_wifi_mode(const req_ctx &ctx, uint8_t *out, uint32_t *len, uint32_t *cmd)
{
    uint32_t mode = first_word(ctx);
    if (mode == 1) {
        cgi_wifi_ap ap{};
        // cgi_read_wifi_ap fills ap with the stored SSID and password and with enable set to 1.
        if (cgi_read_wifi_ap(reinterpret_cast<uint8_t *>(&ap), sizeof(ap)) != 0) {
            return -1;
        }
        std::memcpy(out, &ap, sizeof(ap));
        *len = sizeof(ap);
        *cmd = 63;
        return 0;
    }
    if (mode == 2) {
        uint32_t flag = 0;
        if (conf_get_wifi_client_param(&flag) != 0) {
            return -1;
        }
        // Only the four bytes of the client flag are forwarded.
        std::memcpy(out, &flag, 4);
        *len = 4;
        *cmd = 64;
        return 0;
    }
    // Any mode other than 1 or 2, such as 0 or 3, refuses the request, and out, len and cmd are
    // left as they were.
    VT_LOG(VT_LOG_ERROR, "WifiMode( %d ) not valid value\n", static_cast<int>(mode));
    return -1;
}
