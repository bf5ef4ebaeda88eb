/*
 * Builds the payloads that the device-stream family's forwarded rows send to their owner module,
 * and handles what comes back from those rows. Each builder reads the request's first word where
 * it needs one (a link, a Wi-Fi mode or a step) and fills a zeroed packed record from the stored
 * configuration. It then copies that record to out and sets *len to its size; the Wi-Fi mode and
 * file-info builders also pick the owner command through *cmd. A builder returns -1 when a stored
 * setting cannot be read, and leaves out untouched in that case. The after hooks change the radio
 * power table only on result 1.
 */
#include "cmd_parsers/dsm/dsm_fwd_hooks.h"

#include <algorithm>
#include <cstring>

#include "cmd_parsers/dsm/dsm_payloads.h"
#include "cmd_parsers/req_adapters.h"
#include "cmd_parsers/req_dial_3g.h"
#include "conf/conf_accessors.h"
#include "framework/vt_log.h"
#include "framework/vt_module_ids.h"
#include "table/power_status.h"

namespace
{
// Values of the request's Wi-Fi mode word; any other value is refused with -1.
constexpr uint32_t kWifiModeAp = 1;
constexpr uint32_t kWifiModeClient = 2;
// Owner commands chosen by the builders: 63 or 64 by Wi-Fi mode, and 36 or 37 by file-info step.
constexpr uint32_t kCmdWifiModeAp = 63;
constexpr uint32_t kCmdWifiModeClient = 64;
constexpr uint32_t kCmdFlashInfo = 36;
constexpr uint32_t kCmdRecordInfo = 37;

// Copies the whole record, so out must hold sizeof(T) bytes; for dsm_3g_power_on that is 352, the
// forwarded length of row 180.
template <typename T> void give(const T &v, uint8_t *out, uint32_t *len)
{
    std::memcpy(out, &v, sizeof(T));
    *len = sizeof(T);
}
} // namespace

int dsm_build_3g_power_on(const req_ctx &, uint8_t *out, uint32_t *len, uint32_t *)
{
    dsm_3g_power_on p{};
    // Any getter that fails ends the build before out is written.
    if (conf_get_3g_auto_dial(&p.auto_dial) != 0 || conf_get_3g_band_mode(&p.band_mode) != 0 ||
        conf_get_grps_account(&p.account) != 0) {
        return -1;
    }
    give(p, out, len);
    return 0;
}

// Misc powers the radio on with the stored auto power-on switch.

// Access-point mode goes with the stored access point (command 63), client
// mode with the client flag (command 64); the mode is stored once misc agrees.
int dsm_build_wifi_mode(const req_ctx &ctx, uint8_t *out, uint32_t *len, uint32_t *cmd)
{
    uint32_t mode = req_take<uint32_t>(ctx.param, ctx.param_len);
    if (mode == kWifiModeAp) {
        dsm_wifi_mode_ap ap{};
        // The access-point record ends with the switch word, which is set to 1 here.
        ap.enable = 1;
        if (conf_get_wifi_ap_param(ap.ssid, sizeof(ap.ssid), &ap.password_type, ap.password, sizeof(ap.password)) !=
            0) {
            return -1;
        }
        give(ap, out, len);
        *cmd = kCmdWifiModeAp;
        return 0;
    }
    if (mode == kWifiModeClient) {
        uint32_t flag = 0;
        if (conf_get_wifi_client_param(&flag) != 0) {
            return -1;
        }
        give(flag, out, len);
        *cmd = kCmdWifiModeClient;
        return 0;
    }
    VT_LOG(VT_LOG_ERROR, "WifiMode( %d ) not valid value\n", static_cast<int>(mode));
    return -1;
}

// Misc powers the Wi-Fi on in the stored mode.

int dsm_build_netlink_open(const req_ctx &ctx, uint8_t *out, uint32_t *len, uint32_t *)
{
    dsm_netlink_open o{};
    o.link = req_take<uint32_t>(ctx.param, ctx.param_len);
    // All four lookups for the link must succeed, so a link with any piece unset is refused and
    // logged.
    if (conf_get_link_server_type(o.link, &o.server_type) != 0 ||
        conf_get_link_ip_info(o.link, &o.ip, &o.port, &o.is_host, o.host, sizeof(o.host)) != 0 ||
        conf_get_link_data_source(o.link, o.source, sizeof(o.source)) != 0 ||
        conf_get_link_account(o.link, o.name, sizeof(o.name), o.password, sizeof(o.password)) != 0) {
        VT_LOG(VT_LOG_ERROR, "link( %u ) settings incomplete\n", static_cast<unsigned>(o.link));
        return -1;
    }
    give(o, out, len);
    return 0;
}

int dsm_build_source_list(const req_ctx &ctx, uint8_t *out, uint32_t *len, uint32_t *)
{
    dsm_source_list_ask a{};
    a.link = req_take<uint32_t>(ctx.param, ctx.param_len);
    if (conf_get_link_ip_info(a.link, &a.ip, &a.port, &a.is_host, a.host, sizeof(a.host)) != 0) {
        return -1;
    }
    VT_LOG(VT_LOG_INFO, "get link( %d ) source list param: ip( %#x ) port( %d )\n", static_cast<int>(a.link),
           static_cast<unsigned>(a.ip), static_cast<int>(a.port));
    give(a, out, len);
    return 0;
}

// Step 0 asks the recorder for the flash information, any other step for
// the record information; the request word goes along.
int dsm_build_file_info(const req_ctx &ctx, uint8_t *out, uint32_t *len, uint32_t *cmd)
{
    // Example: step 0 goes out as command 36 with word 0, and step 3 goes out as command 37 with
    // word 3.
    uint32_t step = req_take<uint32_t>(ctx.param, ctx.param_len);
    *cmd = step == 0 ? kCmdFlashInfo : kCmdRecordInfo;
    give(step, out, len);
    return 0;
}

void dsm_after_radio_power_on(const req_ctx &, uint32_t result)
{
    // Only result 1 updates the table; any other result leaves the stored status as it was.
    if (result == 1) {
        table_set_radio_power_status(POWER_STATUS_ON);
    }
}

void dsm_after_radio_power_off(const req_ctx &, uint32_t result)
{
    if (result == 1) {
        table_set_radio_power_status(POWER_STATUS_OFF);
    }
}

// The base position also becomes the last known position.
int dsm_write_base_position(const uint8_t *in, uint32_t len)
{
    auto pos = req_take<conf_base_position>(in, len);
    // The last position is written only after the base position has been stored.
    if (conf_set_base_position(&pos) != 0) {
        return -1;
    }
    return conf_set_last_position(pos.b, pos.l, pos.h);
}

int dsm_write_satellite_able(const uint8_t *in, uint32_t len)
{
    // The array is zero-filled first, so a shorter request leaves the remaining items at 0, and a
    // longer one is cut at the array's size.
    int32_t able[CONF_SATELLITE_ITEMS] = {};
    std::memcpy(able, in, std::min<size_t>(len, sizeof(able)));
    return conf_set_satellite_able(able);
}

int dsm_write_user_uart_baud(const uint8_t *in, uint32_t len)
{
    auto w = req_take<dsm_index_word>(in, len);
    // Any non-zero result from the store becomes -1.
    return conf_set_com_baud(w.index, w.value) == 0 ? 0 : -1;
}

req_reply dsm_set_3g_dial_on(const req_ctx &ctx)
{
    // The shared dial chain does the work, given this family's descriptor.
    return req_dial_3g(ctx, kFamilyDsm, true);
}
