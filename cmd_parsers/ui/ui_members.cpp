/*
 * Implements the panel family's members. Readers fill fixed-size answers from stored configuration
 * and system state. Custom query parsers decode the request and answer from records. Writers store
 * settings taken from requests. Build hooks assemble the payload a forwarded row sends to its
 * owning module. Other parsers act at once: reboot, power off, factory reset, HTTP port and
 * subscriptions. Readers copy through put, which zero-pads or cuts to the answer length. Query
 * parsers answer from a function-local static record, so the payload outlives the call and is
 * overwritten by the next request of that row.
 */
#include "cmd_parsers/ui/ui_members.h"

#include <algorithm>
#include <cstring>

#include "action/base_position_apply.h"
#include "action/cgi_config_file.h"
#include "action/dat_src_types.h"
#include "action/mng_action__dat_sub_pub.h"
#include "action/panel_lights.h"
#include "action/panel_power_off.h"
#include "action/power_status_query.h"
#include "action/system_reboot.h"
#include "action/wifi_mode_cmd.h"
#include "cmd_parsers/req_adapters.h"
#include "cmd_parsers/req_dial_3g.h"
#include "cmd_parsers/ui/ui_payloads.h"
#include "conf/conf_accessors.h"
#include "conf/conf_channel.h"
#include "conf/conf_oem.h"
#include "conf/conf_record.h"
#include "conf/conf_subpub.h"
#include "framework/vt_command.h"
#include "framework/vt_log.h"
#include "framework/vt_module_ids.h"
#include "framework/vt_text.h"
#include "sys/sys_services.h"
#include "table/power_status.h"

namespace
{
// Copies a record into the answer, cut or zero-padded to the answer's size.
template <typename T> int put(uint8_t *out, uint32_t len, const T &rec)
{
    // The whole answer is zeroed first, so a shorter record leaves no stale bytes. For example, a
    // 20-byte record in a 24-byte answer ends with 4 zero bytes, while a 24-byte record in a
    // 20-byte answer is cut to 20.
    std::memset(out, 0, len);
    std::memcpy(out, &rec, std::min<size_t>(len, sizeof(T)));
    return 0;
}

// A text field of a request: the bytes up to the first zero, never past the field.
template <size_t N> size_t text_len(const char (&field)[N])
{
    // strnlen stops at N when the field holds no zero, so a full 16-byte field gives 16 rather
    // than a read past its end.
    return strnlen(field, N);
}

} // namespace

// ---- queries -----------------------------------------------------------------------

int ui_read_eth_ip(uint8_t *out, uint32_t len)
{
    ui_eth_ip rec{};
    // The reserved member is never filled and keeps the zero from rec{}.
    if (conf_get_ethernet_ip(&rec.ip, &rec.gateway, &rec.mask, &rec.dns) != 0) {
        return -1;
    }
    return put(out, len, rec);
}

int ui_read_disk_info(uint8_t *out, uint32_t len)
{
    sys_storage_info in{}, usb{};
    if (sys_get_internal_storage(&in) != 0) {
        return -1;
    }
    // The result is not checked; with the record zero-initialized, the two USB members answer 0
    // when nothing is read.
    sys_get_usb_storage(&usb); // no stick: zeros
    ui_disk_info rec{in.total_mb, in.avail_mb, in.used_mb, usb.total_mb, usb.avail_mb};
    return put(out, len, rec);
}

int ui_read_marker_info(uint8_t *out, uint32_t len)
{
    conf_record_stream s{};
    // The marker name and antenna height always come from record stream 1.
    if (conf_get_record_para(1, &s) != 0) {
        return -1;
    }
    ui_marker_info rec{};
    // Copies only the shorter of the two name fields; a longer destination keeps the zeros it got
    // from rec{}.
    std::memcpy(rec.marker_name, s.markerName, std::min(sizeof(rec.marker_name), sizeof(s.markerName)));
    rec.antenna_height = s.recordHigh;
    return put(out, len, rec);
}

// The configured base position; an automatic base without coordinates yet
// answers the last position it found.
int ui_read_base_position(uint8_t *out, uint32_t len)
{
    conf_base_position pos{};
    if (conf_get_base_position(&pos) != 0) {
        return -1;
    }
    // For example, an automatic base stored as b = l = h = 0 answers the last position instead.
    // The result of conf_get_last_position is not checked.
    if (pos.base_mode == BASE_MODE_AUTO && pos.b == 0 && pos.l == 0 && pos.h == 0) {
        conf_get_last_position(&pos.b, &pos.l, &pos.h);
    }
    return put(out, len, pos);
}

int ui_read_3g_dial_para(uint8_t *out, uint32_t len)
{
    conf_gprs_account acc{};
    return conf_get_grps_account(&acc) == 0 ? put(out, len, acc) : -1;
}

int ui_read_radio_power_status(uint8_t *out, uint32_t len)
{
    // put copies the status value at its own type's size, cut or padded to len.
    return put(out, len, table_get_radio_power_status());
}

int ui_read_radio_channel(uint8_t *out, uint32_t len)
{
    ui_radio_channel rec{};
    // Either getter failing fails the whole answer, even if the other succeeded.
    if (conf_get_radio_channel(&rec.channel) != 0 || conf_get_radio_frequence(&rec.frequency) != 0) {
        return -1;
    }
    return put(out, len, rec);
}

int ui_read_language(uint8_t *out, uint32_t len)
{
    ui_language_info rec{};
    if (conf_get_language(&rec.language) != 0 || conf_get_lcd_show_time(&rec.show_time) != 0) {
        return -1;
    }
    char other[CONF_OEM_LINE_MAX + 1];
    char type[CONF_OEM_LINE_MAX + 1];
    // The first three outputs all land in one scratch buffer and are discarded; only the type
    // output is used.
    if (conf_get_oem_customer_info(other, other, other, type, sizeof(type)) == 0) {
        vt_text_put(rec.rec_type, type, sizeof(rec.rec_type) - 1); // no OEM file: empty
    }
    return put(out, len, rec);
}

req_reply ui_get_record_para(const req_ctx &ctx)
{
    // Static so that the payload handed to reply_payload stays valid after return. It is reset on
    // every call so no field of a previous answer leaks.
    static ui_record_para rec;
    rec = {};
    // The request's first word picks the stream to read.
    rec.stream = req_take<uint32_t>(ctx.param, ctx.param_len);
    if (conf_get_record_para(rec.stream, &rec.para) != 0) {
        VT_LOG(VT_LOG_ERROR, "conf_get_record_para( %u ) error\n", static_cast<unsigned>(rec.stream));
        // On failure the answer is all zeros, the stream number included.
        rec = {};
    }
    return reply_payload(&rec, sizeof(rec));
}

req_reply ui_get_sub_gnss_data(const req_ctx &ctx)
{
    static ui_sub_info rec;
    // The request is echoed back; only frq is replaced by the stored rate.
    rec = req_take<ui_sub_info>(ctx.param, ctx.param_len);
    if (conf_get_sub_info(VT_MOD_ID_UI, rec.io, rec.dat_id, &rec.frq) != 0) {
        rec.frq = 0; // nothing stored for this port and data
    }
    return reply_payload(&rec, sizeof(rec));
}

req_reply ui_get_link_source(const req_ctx &ctx)
{
    static ui_link_source rec;
    rec = {};
    rec.link = req_take<uint32_t>(ctx.param, ctx.param_len);
    if (conf_get_rtk_data_source(rec.link, rec.source, sizeof(rec.source)) != 0) {
        VT_LOG(VT_LOG_ERROR, "conf_get_rtk_data_source() error\n");
        rec = {};
    }
    return reply_payload(&rec, sizeof(rec));
}

req_reply ui_get_link_ip(const req_ctx &ctx)
{
    static ui_link_ip rec;
    rec = {};
    rec.link = req_take<uint32_t>(ctx.param, ctx.param_len);
    if (conf_get_link_ip_info(rec.link, &rec.ip, &rec.port, &rec.is_host, rec.host, sizeof(rec.host)) != 0) {
        VT_LOG(VT_LOG_ERROR, "conf_get_link_ip_info() error\n");
        rec = {};
    }
    return reply_payload(&rec, sizeof(rec));
}

req_reply ui_get_link_server_type(const req_ctx &ctx)
{
    static ui_link_server_type rec;
    rec = {};
    rec.link = req_take<uint32_t>(ctx.param, ctx.param_len);
    if (conf_get_link_server_type(rec.link, &rec.type) != 0) {
        VT_LOG(VT_LOG_ERROR, "conf_get_link_server_type() error\n");
        rec = {};
    }
    return reply_payload(&rec, sizeof(rec));
}

// ---- settings ----------------------------------------------------------------------

int ui_write_record_para(const uint8_t *in, uint32_t len)
{
    auto rec = req_take<ui_record_para>(in, len);
    // The request is a full ui_record_para: the stream number, then the record to store for it.
    return conf_set_record_para(rec.stream, &rec.para);
}

int ui_write_link_source(const uint8_t *in, uint32_t len)
{
    auto rec = req_take<ui_link_source>(in, len);
    // Only the bytes up to the first zero are passed as the source's length.
    return conf_set_link_data_source(rec.link, rec.source, text_len(rec.source));
}

// {link, on}
int ui_write_link_auto_open(const uint8_t *in, uint32_t len)
{
    // ui_link_server_type is reused here; its type member carries the on or off flag.
    auto rec = req_take<ui_link_server_type>(in, len);
    return conf_set_link_auto_open(rec.link, rec.type);
}

int ui_write_link_ip(const uint8_t *in, uint32_t len)
{
    auto rec = req_take<ui_link_ip>(in, len);
    return conf_set_link_ip_info(rec.link, rec.ip, rec.port, rec.is_host, rec.host, text_len(rec.host));
}

int ui_write_link_server_type(const uint8_t *in, uint32_t len)
{
    auto rec = req_take<ui_link_server_type>(in, len);
    return conf_set_link_server_type(rec.link, rec.type);
}

int ui_write_link_account(const uint8_t *in, uint32_t len)
{
    auto rec = req_take<ui_link_account>(in, len);
    return conf_set_link_account(rec.link, rec.name, text_len(rec.name), rec.password, text_len(rec.password));
}

int ui_write_language(const uint8_t *in, uint32_t len)
{
    auto rec = req_take<ui_language_set>(in, len);
    uint32_t old = 0;
    // The old language is read first so it can be put back if the show-time write fails.
    if (conf_get_language(&old) != 0 || conf_set_language(rec.language) != 0) {
        return -1;
    }
    // A failed restore is not reported; the call still returns -1.
    if (conf_set_lcd_show_time(rec.show_time) != 0) {
        conf_set_language(old); // both or neither
        return -1;
    }
    return 0;
}

// Stored once gnss agreed; the after hook starts or stops the averaging.
int ui_write_base_position(const uint8_t *in, uint32_t len)
{
    return base_position_applied(req_take<conf_base_position>(in, len), 1);
}

// ---- forwarded rows ----------------------------------------------------------------

int ui_build_base_position(const req_ctx &ctx, uint8_t *out, uint32_t *len, uint32_t *)
{
    conf_base_position cmd{};
    // The forwarded payload is not the request itself but the record base_position_command derives
    // from it. len is always sizeof(conf_base_position).
    base_position_command(req_take<conf_base_position>(ctx.param, ctx.param_len), &cmd);
    std::memcpy(out, &cmd, sizeof(cmd));
    *len = sizeof(cmd);
    return 0;
}

int ui_build_wifi_mode(const req_ctx &ctx, uint8_t *out, uint32_t *len, uint32_t *cmd)
{
    // wifi_mode_command fills the payload and may also choose the owner command through cmd.
    return wifi_mode_command(req_take<uint32_t>(ctx.param, ctx.param_len), out, len, cmd);
}

int ui_build_link_open(const req_ctx &ctx, uint8_t *out, uint32_t *len, uint32_t *)
{
    ui_link_open rec{};
    rec.link = req_take<uint32_t>(ctx.param, ctx.param_len);
    // All four link settings must read back. Any failure logs and returns -1 before out or len is
    // touched.
    if (conf_get_link_ip_info(rec.link, &rec.ip, &rec.port, &rec.is_host, rec.host, sizeof(rec.host)) != 0 ||
        conf_get_link_server_type(rec.link, &rec.server_type) != 0 ||
        conf_get_link_data_source(rec.link, rec.source, sizeof(rec.source)) != 0 ||
        conf_get_link_account(rec.link, rec.name, sizeof(rec.name), rec.password, sizeof(rec.password)) != 0) {
        VT_LOG(VT_LOG_ERROR, "link( %u ) settings cannot be read\n", static_cast<unsigned>(rec.link));
        return -1;
    }
    std::memcpy(out, &rec, sizeof(rec));
    *len = sizeof(rec);
    return 0;
}

int ui_build_3g_power_on(const req_ctx &, uint8_t *out, uint32_t *len, uint32_t *)
{
    ui_3g_power_on rec{};
    // The payload gathers the auto-dial flag, the band mode and the dial account. Any failing read
    // returns -1 before out is written.
    if (conf_get_3g_auto_dial(&rec.auto_dial) != 0 || conf_get_3g_band_mode(&rec.band_mode) != 0 ||
        conf_get_grps_account(&rec.account) != 0) {
        return -1;
    }
    std::memcpy(out, &rec, sizeof(rec));
    *len = sizeof(rec);
    return 0;
}

// ---- own parsers -------------------------------------------------------------------

req_reply ui_set_reboot_system(const req_ctx &)
{
    // The reboot is started before the reply is built, and the panel gets no answer.
    system_reboot_now();
    return reply_none();
}

req_reply ui_set_eth_ip(const req_ctx &ctx)
{
    auto rec = req_take<ui_eth_ip>(ctx.param, ctx.param_len);
    // The result code is whatever eth_ip_set returns.
    return reply_result(eth_ip_set(rec.ip, rec.gateway, rec.mask, rec.dns));
}

req_reply ui_set_power_off(const req_ctx &ctx)
{
    // A started power off gives no answer; a failure to start drops the request.
    return panel_power_off_start(req_take<uint32_t>(ctx.param, ctx.param_len)) == 0 ? reply_none() : reply_drop();
}

// The web family's factory reset; the panel is never answered.
req_reply ui_set_resume_factory(const req_ctx &)
{
    VT_LOG(VT_LOG_INFO, "ui request mng to resume factory configuration\n");
    // The reset is finished only when the prepare step returns 1.
    if (cgi_factory_reset_prepare() == 1) {
        cgi_factory_reset_finish();
    }
    return reply_none();
}

req_reply ui_set_http_port(const req_ctx &ctx)
{
    // The port is taken from the request as a 16-bit value.
    return reply_result(http_port_set(req_take<uint16_t>(ctx.param, ctx.param_len)));
}

// The answer is out: a port that was not 0 restarts the web server.
void ui_after_http_port(const req_ctx &ctx, uint32_t)
{
    // The port is read again from the request, since the hook gets only the context. A request for
    // port 0 leaves the running server alone.
    if (req_take<uint16_t>(ctx.param, ctx.param_len) != 0) {
        http_port_restart_server();
    }
}

// The panel's subscription of one of its ports: stored, and registered with
// the data source manager, which asks gnss (command 38) for the rate the
// fastest requester needs on the publish action.
req_reply ui_set_sub_gnss_data(const req_ctx &ctx)
{
    auto rec = req_take<ui_sub_info>(ctx.param, ctx.param_len);
    // A store failure answers 2 without touching any registration.
    if (conf_set_sub_info(VT_MOD_ID_UI, rec.io, rec.dat_id, rec.frq) != 0) {
        VT_LOG(VT_LOG_ERROR, "conf_set_sub_info( %d, %d, %d, %d ) failure\n", static_cast<int>(VT_MOD_ID_UI),
               static_cast<int>(rec.io), static_cast<int>(rec.dat_id), static_cast<int>(rec.frq));
        return reply_result(2);
    }
    // DAT_FRQ_OFF removes the panel port's registration for that data; any other rate registers it
    // with the rate and param.
    int rc = rec.frq == DAT_FRQ_OFF ? unreg_dat_requester(rec.dat_id, VT_MOD_ID_UI, rec.io)
                                    : reg_dat_requester(rec.dat_id, VT_MOD_ID_UI, rec.io, {rec.frq, rec.param});
    // Turning off always answers 1, even if removing the registration failed. A failed
    // registration answers 2; for example, frq off with rc -1 gives 1.
    return reply_result(rc == 0 || rec.frq == DAT_FRQ_OFF ? 1 : 2);
}

req_reply ui_set_3g_dial_on(const req_ctx &ctx)
{
    // The shared dial path, run for the panel family; true dials on, and the next parser passes
    // false to dial off.
    return req_dial_3g(ctx, kFamilyUi, true);
}

req_reply ui_set_3g_dial_off(const req_ctx &ctx)
{
    return req_dial_3g(ctx, kFamilyUi, false);
}
