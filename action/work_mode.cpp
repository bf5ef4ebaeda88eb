/*
 * Drives a switch of the receiver's work mode as one framework action that walks eight stages in
 * order. Each stage has at most one step command to misc, dsm or gnss outstanding and resumes on
 * its answer. The answer handler runs the step row's ok or failed hook, then run_stages reruns the
 * current stage, which reads its last step from wm_priv::step and decides whether to send another
 * step, advance, fail or finish. A failed answer resends the same step up to a per-step limit,
 * while the outtime handler spends a shared tick budget. g_act_id and g_entry hold the one running
 * switch so that a new start or a stop can release it, and g_reached keeps the last switch that
 * finished.
 */
#include "action/work_mode.h"

#include <cstddef>
#include <cstring>
#include <iterator>

#include "action/base_position_avg.h"
#include "action/init_payloads.h"
#include "action/init_steps.h"
#include "action/mng_action__dat_sub_pub.h"
#include "action/work_mode_record.h"
#include "conf/conf_accessors.h"
#include "conf/conf_subpub.h"
#include "framework/vt_action_types.h"
#include "framework/vt_clock.h"
#include "framework/vt_command.h"
#include "framework/vt_log.h"
#include "framework/vt_module_ids.h"
#include "framework/vt_outtime.h"
#include "framework/vt_share_data.h"
#include "framework/vt_text.h"
#include "sys/sys_hw_desc.h"
#include "table/power_status.h"

namespace
{
// Each deadline is 80 ticks against a budget of 1000 ticks, 28 is the answer id to the requester,
// and the differential data ids run from 2 to 10.
enum : uint32_t {
    WM_TICKS = 80,
    WM_BUDGET = 1000,
    WM_FAIL_LIMIT = 10,
    ANSWER_SET_RESULT = 28,
    LINK_INDEX = 6,
    POWER_ON = 2,
    POWER_OFF = 3,
    GNSS_BASE_MODE_AUTO_START = 4,
    DIFF_ID_FIRST = 2,
    DIFF_ID_LAST = 10,
};

// Steps: the command outstanding within a stage (0: the pseudo action).
enum wm_step_id : uint32_t {
    STEP_PSEUDO = 0,
    STEP_DIAL_ON = 1,
    STEP_DIAL_OFF = 2,
    STEP_RADIO_ON = 3,
    STEP_RADIO_PARAM = 4,
    STEP_RADIO_OFF = 5,
    STEP_LINK_CLOSE = 10,
    STEP_LINK_OPEN = 11,
    STEP_BASE_POSITION = 12,
    STEP_NUM = 13,
};

// Private block of the switch. stage is a 1-based index into kStages, and step is the last command
// sent, as its row in kSteps. clear_set and cleared are bit sets of the datalinks to clear and of
// those already cleared. budget holds the ticks still allowed, and fails counts failed answers per
// step.
struct wm_priv {
    uint32_t entry;
    wm_request req;
    uint32_t stage;
    uint32_t step;
    uint32_t first; // the stage runs for the first time
    uint32_t clear_set;
    uint32_t cleared;
    int32_t budget;
    uint8_t fails[STEP_NUM];
};

// Action id and outtime entry of the running switch; VT_ACT_ID_NONE and 0 while no switch runs.
uint32_t g_act_id = VT_ACT_ID_NONE;
uint32_t g_entry = 0;

// The last switch that succeeded and when (monotonic seconds).
struct reached_mode {
    uint32_t h_datalink, s_datalink, mode;
    long long at_s;
    uint32_t serial;
};
// A serial of 0 means no switch has finished since start or the last reset.
reached_mode g_reached{};

long long monotonic_s()
{
    timeval tv{};
    vt_clock_monotonic(&tv);
    return tv.tv_sec;
}

// --- payload builders --------------------------------------------------------------
using build_fn = bool (*)(const wm_priv &p, uint8_t *out, uint32_t *len);

bool build_word(const wm_priv &, uint8_t *out, uint32_t *len)
{
    const uint32_t one = 1;
    std::memcpy(out, &one, 4);
    *len = 4;
    return true;
}

bool build_link_index(const wm_priv &, uint8_t *out, uint32_t *len)
{
    const uint32_t index = LINK_INDEX;
    std::memcpy(out, &index, 4);
    *len = 4;
    return true;
}

bool build_dial_on(const wm_priv &, uint8_t *out, uint32_t *len)
{
    conf_gprs_account acc{};
    // The account is copied out even when the read fails, and false then ends the switch. The
    // local copy is wiped because it holds the dial password.
    bool ok = conf_get_grps_account(&acc) == 0;
    std::memcpy(out, &acc, sizeof(acc));
    std::memset(&acc, 0, sizeof(acc));
    *len = sizeof(acc);
    return ok;
}

bool build_radio_param(const wm_priv &, uint8_t *out, uint32_t *len)
{
    init_radio_param r{};
    // One byte longer than the field so the configuration read can terminate the message; only the
    // field's bytes go into the payload, without that terminator.
    char message[sizeof(r.callsign_message) + 1] = {};
    // The reads stop at the first failure, which leaves later fields zero, and false makes send
    // end the switch with code 0.
    bool ok = conf_get_radio_frequence(&r.frequency) == 0 && conf_get_radio_air_baud(&r.air_baud) == 0 &&
              conf_get_radio_power(&r.power) == 0 && conf_get_radio_protocol(&r.protocol) == 0 &&
              conf_get_radio_stepper(&r.stepper) == 0 &&
              conf_get_radio_addtion_para(&r.sensitivity, &r.fec, &r.callsign_enable, &r.callsign_interval, message,
                                          sizeof(message)) == 0 &&
              conf_get_radio_channel_list_no_limit(&r.channels) == 0;
    std::memcpy(r.callsign_message, message, sizeof(r.callsign_message));
    std::memcpy(out, &r, sizeof(r));
    *len = sizeof(r);
    return ok;
}

// Link 0 of the configuration as the open record of link index 6.
bool link0_open_record(init_netlink_open *o)
{
    char host[64] = {}, name[64] = {}, password[64] = {}, source[64] = {};
    uint32_t port = 0, by_name = 0;
    *o = {};
    o->link_index = LINK_INDEX;
    bool ok = conf_get_link_server_type(0, &o->server_type) == 0 &&
              conf_get_link_ip_info(0, &o->ip, &port, &by_name, host, sizeof(host)) == 0 &&
              conf_get_link_account(0, name, sizeof(name), password, sizeof(password)) == 0 &&
              conf_get_link_data_source(0, source, sizeof(source)) == 0;
    // The port is cut to 16 bits, and a link given by name sends IP 0.
    o->port = static_cast<uint16_t>(port);
    o->by_name = by_name != 0 ? 1 : 0;
    if (o->by_name != 0) {
        o->ip = 0;
    }
    vt_text_put(o->domain, host, 48);
    vt_text_put(o->account, name);
    vt_text_put(o->password, password);
    vt_text_put(o->source, source, 20);
    std::memset(password, 0, sizeof(password));
    return ok;
}

bool build_link_open(const wm_priv &, uint8_t *out, uint32_t *len)
{
    init_netlink_open o{};
    bool ok = link0_open_record(&o);
    std::memcpy(out, &o, sizeof(o));
    *len = sizeof(o);
    std::memset(&o, 0, sizeof(o));
    return ok;
}

gnss_base_position_cmd base_position_cmd(const wm_request &r)
{
    // The automatic mode goes to gnss as code 4, and any other mode goes unchanged.
    uint32_t mode = r.base_mode == WM_BASE_MODE_AUTO ? GNSS_BASE_MODE_AUTO_START : r.base_mode;
    return {mode, r.lat, r.lon, r.height};
}

bool build_base_position(const wm_priv &p, uint8_t *out, uint32_t *len)
{
    // Side effects on each build: an automatic base clears the stored last position and starts
    // averaging, a rover stops averaging, and other modes change neither.
    if (p.req.base_mode == WM_BASE_MODE_AUTO) {
        conf_set_last_position(0, 0, 0);
        auto_base_position_start(1);
    } else if (p.req.base_mode == WM_BASE_MODE_ROVER) {
        auto_base_position_start(0);
    }
    gnss_base_position_cmd cmd = base_position_cmd(p.req);
    std::memcpy(out, &cmd, sizeof(cmd));
    *len = sizeof(cmd);
    return true;
}

// --- what a successful or failed answer of a step changes ------------------------------
void radio_on_ok(wm_priv &)
{
    table_set_radio_power_status(POWER_ON);
    VT_LOG(VT_LOG_INFO, "[work mode] buitin radio power on success\n");
}
void radio_on_failed(wm_priv &)
{
    table_set_radio_power_status(POWER_OFF);
}
void radio_param_ok(wm_priv &)
{
    VT_LOG(VT_LOG_INFO, "[work mode] builtin radio set parameter success\n");
}
// Success marks the radio as cleared, and clean_prev_h_datalink reads that bit when it reruns.
void radio_off_ok(wm_priv &p)
{
    table_set_radio_power_status(POWER_OFF);
    p.cleared |= WM_CLEAR_RADIO;
    VT_LOG(VT_LOG_INFO, "[work mode] builtin radio power off success.\n");
}
void dial_on_ok(wm_priv &)
{
    VT_LOG(VT_LOG_INFO, "[work mode] 3g dial on  success\n");
}
void dial_off_ok(wm_priv &p)
{
    // Marks the mobile datalink as cleared for the rerun of clean_prev_h_datalink.
    p.cleared |= WM_CLEAR_MOBILE;
    VT_LOG(VT_LOG_INFO, "[work mode] 3g  disconnect success.\n");
    VT_LOG(VT_LOG_INFO,
           "[work mode] hdatalink: %08x, need clear_datalink_flag: %08x,current clear_datalink_flag: %08x\n",
           p.req.h_datalink, p.clear_set, p.cleared);
}
void link_close_ok(wm_priv &)
{
    VT_LOG(VT_LOG_INFO, "[work mode] disconnect software datalink success\n");
}
void link_open_ok(wm_priv &)
{
    VT_LOG(VT_LOG_INFO, "[work mode] connect software datalink success\n");
}
void base_position_ok(wm_priv &p)
{
    // Stores the requested base position; it runs after gnss accepts the command, and end_failed
    // also calls it.
    conf_base_position pos = {p.req.base_mode, p.req.lat, p.req.lon, p.req.height};
    conf_set_base_position(&pos);
}

// One row per step: where it goes, what it carries, the code it ends with after
// more than ten failures (0: no limit) and what its answers change.
struct wm_step {
    uint32_t mod;
    uint32_t cmd;
    const char *name;
    build_fn build;
    uint32_t fail_code;
    void (*ok)(wm_priv &);
    void (*failed)(wm_priv &);
};
// Indexed by wm_step_id, so each row must stay at the position of its step.
const wm_step kSteps[STEP_NUM] = {
    /* STEP_PSEUDO */ {VT_MOD_ID_MISC, 83, "work_mode_pseudo_action", build_word, 0, nullptr, nullptr},
    /* STEP_DIAL_ON */ {VT_MOD_ID_MISC, 34, "work_mode_3g_dial_on", build_dial_on, 303, dial_on_ok, nullptr},
    /* STEP_DIAL_OFF */ {VT_MOD_ID_MISC, 35, "work_mode_3g_dial_off", build_word, 300, dial_off_ok, nullptr},
    /* STEP_RADIO_ON */
    {VT_MOD_ID_MISC, 59, "work_mode_builtin_radio_power_on", build_word, 102, radio_on_ok, radio_on_failed},
    /* STEP_RADIO_PARAM */
    {VT_MOD_ID_MISC, 61, "work_mode_builtin_radio_param", build_radio_param, 101, radio_param_ok, nullptr},
    /* STEP_RADIO_OFF */
    {VT_MOD_ID_MISC, 60, "work_mode_builtin_radio_power_off", build_word, 100, radio_off_ok, nullptr},
    // 6..9: Wi-Fi station and Ethernet (dis)connect, never sent: the devices are absent.
    /* 6 */ {},
    /* 7 */ {},
    /* 8 */ {},
    /* 9 */ {},
    /* STEP_LINK_CLOSE */
    {VT_MOD_ID_DSM, 74, "work_mode_s_datalink_disconnect", build_link_index, 1, link_close_ok, nullptr},
    /* STEP_LINK_OPEN */ {VT_MOD_ID_DSM, 73, "work_mode_s_datalink_connect", build_link_open, 1, link_open_ok, nullptr},
    /* STEP_BASE_POSITION */
    {VT_MOD_ID_GNSS, 43, "work_mode_set_gnss_base_mode", build_base_position, 0, base_position_ok, nullptr},
};

// --- peripheral state ---------------------------------------------------------------
uint32_t share_3g_word(uint32_t word)
{
    return work_mode_3g_word(word);
}

bool radio_off()
{
    uint32_t s = table_get_radio_power_status();
    // Status 0 counts as off along with POWER_OFF, so a radio with no status reported yet gets
    // powered on.
    return s == 0 || s == POWER_OFF;
}

bool link_connected()
{
    uint32_t s = 0;
    // A missing shared area reads as status 0, which is not connected; only 2 and 4 count as
    // connected.
    if (const share_netlink_status *st = get_netlink_status_share_data_area(); st != nullptr) {
        s = st->status[0];
    }
    VT_LOG(VT_LOG_INFO, "[work mode] current netlink status is %d\n", static_cast<int>(s));
    return s == 2 || s == 4;
}

// Wi-Fi station and Ethernet datalinks are not driven by this system: they are
// absent (requests that need them end with 404 / 503), so never to be cleared.
bool wifi_station_present()
{
    return false;
}
bool ethernet_present()
{
    return false;
}

bool modem_known()
{
    // Only modem 0 is checked, and a described modem with model type 0 counts as unknown.
    const hw_gprs *g = hw_desc_get_gprs_num() > 0 ? hw_desc_get_gprs(0) : nullptr;
    return g != nullptr && g->gprs_model_type != 0;
}

const char *mask(const char *secret)
{
    // secret must not be null; an empty secret logs as empty, and anything else as six stars.
    return secret[0] != '\0' ? "******" : "";
}

// The mobile settings the modem runs with (shared data area) against the stored account.
bool work_mode_mobile_network_config_change()
{
    share_3g_para sh{};
    // A missing shared area compares as all zero, so a stored account with any non-zero field
    // shows as a change.
    if (const share_3g_para *cur = get_3g_para_share_data_area(); cur != nullptr) {
        sh = *cur;
    }
    conf_gprs_account acc{};
    conf_get_grps_account(&acc);
    char c_apn[SHARE_3G_TEXT_LEN] = {}, c_dial[SHARE_3G_TEXT_LEN] = {}, c_user[SHARE_3G_TEXT_LEN] = {},
         c_pass[SHARE_3G_TEXT_LEN] = {}, c_gsm[SHARE_3G_TEXT_LEN] = {};
    vt_text_put(c_apn, acc.apn, sizeof(acc.apn));
    vt_text_put(c_dial, acc.dial_string, sizeof(acc.dial_string));
    vt_text_put(c_user, acc.account, sizeof(acc.account));
    vt_text_put(c_pass, acc.password, sizeof(acc.password));
    vt_text_put(c_gsm, acc.csd_num, sizeof(acc.csd_num));
    // The shared strings are cut at their last byte so that strncmp and the log stop inside the
    // buffers.
    sh.apn[SHARE_3G_TEXT_LEN - 1] = sh.dial_number[SHARE_3G_TEXT_LEN - 1] = sh.user[SHARE_3G_TEXT_LEN - 1] = '\0';
    sh.passwd[SHARE_3G_TEXT_LEN - 1] = sh.gsm_number[SHARE_3G_TEXT_LEN - 1] = '\0';
    VT_LOG(VT_LOG_INFO,
           "[work mode] share area: csd:%d, base_mode:%d, apn:%s, dial_number:%s, user:%s, passwd:%s, gsm_number:%s\n",
           static_cast<int>(sh.csd), static_cast<int>(sh.base_mode), sh.apn, sh.dial_number, sh.user, mask(sh.passwd),
           sh.gsm_number);
    VT_LOG(VT_LOG_INFO,
           "[work mode] conf: csd:%d, base_mode:%d, apn:%s, dial_number:%s, user:%s, passwd:%s, gsm_number:%s\n",
           static_cast<int>(acc.csd_enable), static_cast<int>(acc.csd_base), c_apn, c_dial, c_user, mask(c_pass),
           c_gsm);
    // A difference in the CSD flag, the CSD base mode or any of the five texts counts as a change.
    bool changed = sh.csd != acc.csd_enable || sh.base_mode != acc.csd_base ||
                   std::strncmp(sh.apn, c_apn, SHARE_3G_TEXT_LEN) != 0 ||
                   std::strncmp(sh.dial_number, c_dial, SHARE_3G_TEXT_LEN) != 0 ||
                   std::strncmp(sh.user, c_user, SHARE_3G_TEXT_LEN) != 0 ||
                   std::strncmp(sh.passwd, c_pass, SHARE_3G_TEXT_LEN) != 0 ||
                   std::strncmp(sh.gsm_number, c_gsm, SHARE_3G_TEXT_LEN) != 0;
    // Every copy is wiped before returning, since the copies hold the dial password.
    std::memset(&acc, 0, sizeof(acc));
    std::memset(c_pass, 0, sizeof(c_pass));
    std::memset(&sh, 0, sizeof(sh));
    return changed;
}

// Link 0's configuration against the link dsm runs: the network-link
// parameters block dsm keeps in the shared data area, whoever opened the link
// (start-up, the web, a switch) and across restarts of the manager.
bool work_mode_s_datalink_config_changed()
{
    // dsm keeps the open record it was given, less its 6-byte tail.
    static_assert(sizeof(share_netlink_para::raw) == offsetof(init_netlink_open, tail));
    init_netlink_open o{};
    const share_netlink_para *block = get_netlink_para_share_data_area();
    // An unreadable link 0 or a missing block counts as changed; set_s_datalink then closes the
    // live link and opens it again.
    bool changed = !link0_open_record(&o) || block == nullptr || std::memcmp(&o, block->raw, sizeof(block->raw)) != 0;
    std::memset(&o, 0, sizeof(o));
    return changed;
}

bool work_mode_gnss_base_mode_change(const wm_request &r)
{
    conf_base_position pos{};
    // An unreadable stored position counts as a change, so the base command is sent.
    if (conf_get_base_position(&pos) != 0) {
        return true;
    }
    // Coordinates compare exactly, so any difference at all resends the base command.
    return pos.base_mode != r.base_mode || pos.b != r.lat || pos.l != r.lon || pos.h != r.height;
}

// --- differential data ports ---------------------------------------------------------
const uint32_t kDiffPorts[] = {36, 5, 1, 6};

void remove_diff_outputs()
{
    // For each port, the live registration is removed and the stored subscription of every id from
    // 2 to 10 is set off.
    for (uint32_t port : kDiffPorts) {
        unreg_diff_dat_requester(VT_MOD_ID_DSM, port);
        for (uint32_t id = DIFF_ID_FIRST; id <= DIFF_ID_LAST; ++id) {
            conf_set_sub_info(VT_MOD_ID_DSM, port, id, DAT_FRQ_OFF);
        }
    }
}

struct diff_route {
    uint32_t h;
    uint32_t ports[2];
};
// Maps a hardware datalink value to the one or two ports that carry its corrections, with 0
// marking an unused port. Worked: h = 10 registers the id on ports 6 and 1.
const diff_route kDiffRoutes[] = {
    {1, {5, 0}}, {2, {6, 0}},  {32, {6, 0}}, {64, {6, 0}}, {4, {36, 0}},
    {8, {1, 0}}, {10, {6, 1}}, {40, {6, 1}}, {72, {6, 1}},
};

void apply_diff_data(const wm_request &r)
{
    uint32_t id = 0;
    // A rover, an unreadable id or an id outside 2..10 routes nothing, and so does an h that is
    // not in the table.
    if (r.base_mode == WM_BASE_MODE_ROVER || conf_get_difference_data_id(&id) != 0 || id < DIFF_ID_FIRST ||
        id > DIFF_ID_LAST) {
        return;
    }
    for (const diff_route &route : kDiffRoutes) {
        if (route.h != r.h_datalink) {
            continue;
        }
        for (uint32_t port : route.ports) {
            if (port != 0) {
                // Both the live route and the stored subscription are set, at 1 Hz.
                reg_dat_requester(id, VT_MOD_ID_DSM, port, {DAT_FRQ_1HZ, 0});
                conf_set_sub_info(VT_MOD_ID_DSM, port, id, DAT_FRQ_1HZ);
            }
        }
    }
}

// --- stages ----------------------------------------------------------------------------
// What a stage decides after each answer: send a step, go on to the next
// stage, fail with a code, or the switch is done.
enum wm_next_kind : uint8_t { NEXT_SEND, NEXT_STAGE, NEXT_FAIL, NEXT_DONE };
struct wm_next {
    wm_next_kind kind;
    uint32_t value; // step or error code
};
constexpr wm_next send_step(uint32_t step)
{
    return {NEXT_SEND, step};
}
constexpr wm_next next_stage()
{
    return {NEXT_STAGE, 0};
}
constexpr wm_next fail(uint32_t code)
{
    return {NEXT_FAIL, code};
}

wm_next clean_prev_h_datalink(wm_priv &p)
{
    const uint32_t h = p.req.h_datalink;
    // Hardware is checked only on the stage's first run, not on the reruns after each answer.
    // Worked: a request with the ethernet bit that passes the earlier checks always ends here with
    // 503.
    if (p.first != 0) {
        if (h == WM_H_RADIO && hw_desc_get_radio_num() == 0) {
            return fail(103);
        }
        if ((h & (WM_H_MOBILE | WM_H_GSM)) != 0 && !modem_known()) {
            return fail(307);
        }
        if ((h & WM_H_WIFI_STA) != 0 && !wifi_station_present()) {
            return fail(404);
        }
        if ((h & WM_H_ETHERNET) != 0 && !ethernet_present()) {
            return fail(503);
        }
    }
    // Each pass handles what is still to clear. A step sent here returns, and its answer reruns
    // the stage with the bit already set by the ok hook.
    const uint32_t todo = p.clear_set & ~p.cleared;
    if ((todo & WM_CLEAR_RADIO) != 0) {
        // A radio that is already off is marked cleared without a command.
        if (!radio_off()) {
            return send_step(STEP_RADIO_OFF);
        }
        p.cleared |= WM_CLEAR_RADIO;
    }
    p.cleared |= todo & (WM_CLEAR_WIFI_STA | WM_CLEAR_ETHERNET); // neither is present
    if ((todo & WM_CLEAR_MOBILE) != 0) {
        // The mode word splits into a GSM set (5, 6, 7) and a data set (1, 4); other values are in
        // neither.
        uint32_t mode = share_3g_word(WM_3G_WORD_MODE);
        bool gsm = mode == 5 || mode == 6 || mode == 7;
        bool data = mode == 1 || mode == 4;
        bool hang_up = false;
        // For the two data targets (WM_H_MOBILE and 10), a GSM call is hung up, and a data
        // connection only when its settings differ. WM_H_GSM works the other way round. Any other
        // h leaves the modem running and only marks mobile as cleared.
        if (h == WM_H_MOBILE || h == 10) {
            hang_up = gsm || (data && work_mode_mobile_network_config_change());
        } else if (h == WM_H_GSM) {
            hang_up = data || (gsm && work_mode_mobile_network_config_change());
        }
        if (hang_up && gsm) {
            VT_LOG(VT_LOG_INFO, "[work mode] gsm dial off\n");
        } else if (hang_up) {
            VT_LOG(VT_LOG_INFO, "[work mode] 3g dial off\n");
        }
        if (hang_up) {
            return send_step(STEP_DIAL_OFF);
        }
        p.cleared |= WM_CLEAR_MOBILE;
    }
    // A clear_set bit that none of the branches above marks leaves the two sets unequal, and the
    // switch fails with code 0.
    return p.cleared == p.clear_set ? next_stage() : fail(0);
}

wm_next set_h_datalink(wm_priv &p)
{
    const uint32_t h = p.req.h_datalink;
    const bool mobile = h == WM_H_MOBILE || h == 10 || h == WM_H_GSM;
    // The SIM word is checked once, on the stage's first run, and only for the three mobile
    // targets.
    if (p.first != 0 && mobile) {
        switch (share_3g_word(WM_3G_WORD_SIM)) {
        case 2:
            return fail(301);
        case 3:
            return fail(304);
        case 4:
            return fail(300);
        default:
            break;
        }
    }
    // Radio: after the power-on answer the parameters follow, and after the parameters the stage
    // ends. A radio found on with neither step outstanding ends the stage at once.
    if (h == WM_H_RADIO) {
        if (p.step == STEP_RADIO_ON) {
            return send_step(STEP_RADIO_PARAM);
        }
        if (p.step != STEP_RADIO_PARAM && radio_off()) {
            return send_step(STEP_RADIO_ON);
        }
        return next_stage();
    }
    // Dialing is decided only on the first run, so the rerun after the dial-on answer goes
    // straight to the next stage.
    if (mobile && p.first != 0) {
        uint32_t status = share_3g_word(WM_3G_WORD_STATUS);
        // Only status 2, 3 or 8 starts a dial; any other status goes on without one.
        if (status == 2 || status == 3 || status == 8) {
            VT_LOG(VT_LOG_INFO, "[work mode] 3g dail on\n");
            if (h != WM_H_GSM) {
                return send_step(STEP_DIAL_ON);
            }
            // The GSM call is not waited for.
            uint8_t buf[sizeof(conf_gprs_account)] = {};
            uint32_t len = 0;
            // The payload is sent only when the account was read, and the buffer is wiped either
            // way.
            if (build_dial_on(p, buf, &len)) {
                manager_ask_command_send(VT_MOD_ID_MISC, VT_ACT_ID_NONE, kSteps[STEP_DIAL_ON].cmd, buf, len);
            }
            std::memset(buf, 0, sizeof(buf));
        }
    }
    return next_stage();
}

bool network_target(uint32_t h)
{
    // Targets with these values get link 0 opened or checked in set_s_datalink; all others skip
    // that stage.
    return h == 2 || h == 10 || h == 32 || h == 40 || h == 64 || h == 72;
}

wm_next clean_prev_s_datalink(wm_priv &p)
{
    // Applies only when no software datalink is requested. A step of LINK_CLOSE means the close
    // was answered, and the stage moves on.
    if (p.req.s_datalink == WM_S_NONE && p.step != STEP_LINK_CLOSE && link_connected()) {
        return send_step(STEP_LINK_CLOSE);
    }
    return next_stage();
}

wm_next set_s_datalink(wm_priv &p)
{
    // Order matters: a just-answered open ends the stage, a just-answered close or a down link
    // leads to an open, and only a live link is compared with its configuration.
    if (!network_target(p.req.h_datalink) || p.step == STEP_LINK_OPEN) {
        return next_stage();
    }
    if (p.step == STEP_LINK_CLOSE || !link_connected()) {
        return send_step(STEP_LINK_OPEN);
    }
    // A changed link is closed first; the close's answer reruns this stage, which then opens the
    // link with the new record.
    if (work_mode_s_datalink_config_changed()) {
        return send_step(STEP_LINK_CLOSE);
    }
    return next_stage();
}

wm_next base_mode(wm_priv &p)
{
    // A step of BASE_POSITION means the command was answered, so the stage ends without comparing
    // again.
    if (p.step != STEP_BASE_POSITION && work_mode_gnss_base_mode_change(p.req)) {
        return send_step(STEP_BASE_POSITION);
    }
    return next_stage();
}

wm_next apply_diffdata(wm_priv &p)
{
    apply_diff_data(p.req);
    return next_stage();
}

wm_next configuration(wm_priv &p)
{
    // The auto settings are saved before the work mode. When setting the work mode fails, the
    // switch fails with code 0, but the auto settings stay saved.
    work_mode_save_auto_conf(p.req.h_datalink, p.req.s_datalink);
    if (conf_set_new_work_mode(p.req.h_datalink, p.req.s_datalink, p.req.work_mode) != 0) {
        VT_LOG(VT_LOG_ERROR, "[work mode] set new work mode failed\n");
        return fail(0);
    }
    return {NEXT_DONE, 0};
}

struct wm_stage {
    const char *name;
    wm_next (*run)(wm_priv &p);
    bool via_pseudo; // entered through the pseudo action's answer
};
// Stage n sits at index n - 1, in the switch's order. The PREPARE row has no run function and is
// only logged, because work_mode_switch_start moves past stage 1 before any answer can call
// run_stages.
const wm_stage kStages[] = {
    {"SWITCHING_WORK_MODE__PREPARE", nullptr, false},
    {"SWITCHING_WORK_MODE__CLEAN_PREV_H_DATALINK", clean_prev_h_datalink, true},
    {"SWITCHING_WORK_MODE__SET_H_DATALINK", set_h_datalink, true},
    {"SWITCHING_WORK_MODE__CLEAN_PREV_S_DATALINK", clean_prev_s_datalink, false},
    {"SWITCHING_WORK_MODE__SET_S_DATALINK", set_s_datalink, false},
    {"SWITCHING_WORK_MODE__BASE_MODE", base_mode, false},
    {"SWITCHING_WORK_MODE__APPLY_DIFFDATA", apply_diffdata, false},
    {"SWITCHING_WORK_MODE__CONFIGURATION", configuration, false},
};
constexpr uint32_t kStageBase = 6; // below it a failure still applies the base settings

// --- ending ------------------------------------------------------------------------------
void release(vt_action *act)
{
    // Releases through the entry in the private block and forgets the running switch, so a later
    // stop finds nothing to release.
    wm_priv *p = vt_action_priv<wm_priv>(act);
    release_action_outtime(p->entry, act);
    g_act_id = VT_ACT_ID_NONE;
    g_entry = 0;
}

int answer(vt_action *act, uint32_t result, uint32_t code)
{
    wm_priv *p = vt_action_priv<wm_priv>(act);
    if (p->req.module == VT_MOD_ID_MNG) {
        // The manager's own switch (the pending work-mode check): nobody waits for an answer.
        VT_LOG(result == WM_RESULT_OK ? VT_LOG_INFO : VT_LOG_ERROR,
               "[work mode] own switch to %s ended: result %d, code %d\n", wm_mode_name(p->req.work_mode),
               static_cast<int>(result), static_cast<int>(code));
        return 0;
    }
    // The requester gets answer 28 with both the result and the code.
    wm_result r = {result, code};
    if (manager_answer_command_send(p->req.module, act->req_act_id, ANSWER_SET_RESULT, &r, sizeof(r)) != 0) {
        VT_LOG(VT_LOG_ERROR, "mng_to_dev_answer_command_send  MNG_TO_DEV_CMD_ID__ASW_SET_RESULT error \n");
        return -1;
    }
    return 0;
}

int end_failed(vt_action *act, uint32_t code)
{
    wm_priv *p = vt_action_priv<wm_priv>(act);
    VT_LOG(VT_LOG_ERROR, "[work mode] switch failed in stage %d, code %d (%s)\n", static_cast<int>(p->stage),
           static_cast<int>(code), wm_error_text(code) != nullptr ? wm_error_text(code) : "?");
    wm_record_set_state(WM_STATE_FAILED);
    // A failure in stages 1..5 still applies the request's base mode, differential route, auto
    // settings and work mode, and does not wait for gnss. From stage 6 on, nothing more is applied
    // here.
    if (p->stage < kStageBase) {
        // The same builder as stage 6: an automatic base clears the last
        // position and starts averaging, a rover stops it.
        uint8_t cmd[sizeof(gnss_base_position_cmd)] = {};
        uint32_t len = 0;
        build_base_position(*p, cmd, &len);
        manager_ask_command_send(VT_MOD_ID_GNSS, VT_ACT_ID_NONE, kSteps[STEP_BASE_POSITION].cmd, cmd, len);
        apply_diff_data(p->req);
        base_position_ok(*p);
        work_mode_save_auto_conf(p->req.h_datalink, p->req.s_datalink);
        conf_set_new_work_mode(p->req.h_datalink, p->req.s_datalink, p->req.work_mode);
    }
    if (answer(act, WM_RESULT_FAILED, code) != 0) {
        return -1;
    }
    release(act);
    return 0;
}

int end_done(vt_action *act)
{
    wm_priv *p = vt_action_priv<wm_priv>(act);
    // The requester is answered first; the record and g_reached change only after that answer went
    // out.
    if (answer(act, WM_RESULT_OK, 0) != 0) {
        return -1;
    }
    wm_record rec{};
    rec.mode = p->req.work_mode;
    rec.h_datalink = p->req.h_datalink;
    rec.s_datalink = p->req.s_datalink;
    rec.base_mode = p->req.base_mode;
    rec.state = WM_STATE_RUNNING;
    wm_record_write(rec);
    // serial rises by one with each finished switch, and at_s is the base for the age that
    // work_mode_last_reached reports.
    g_reached = {rec.h_datalink, rec.s_datalink, rec.mode, monotonic_s(), g_reached.serial + 1};
    release(act);
    VT_LOG(VT_LOG_INFO, "[work mode] **********************FINISH***************************\n\n\n");
    return 0;
}

int send(vt_action *act, uint32_t step)
{
    wm_priv *p = vt_action_priv<wm_priv>(act);
    const wm_step &s = kSteps[step];
    // Every builder's payload must fit this buffer, which is sized by init_radio_param. It is
    // wiped after the send either way, since the dial and link payloads carry passwords.
    uint8_t buf[sizeof(init_radio_param)] = {};
    uint32_t len = 0;
    // The step is stored before building, so the answer handler uses the row of the command
    // actually sent.
    p->step = step;
    if (!s.build(*p, buf, &len) || manager_ask_command_send(s.mod, act->act_id, s.cmd, buf, len) != 0) {
        std::memset(buf, 0, sizeof(buf));
        VT_LOG(VT_LOG_ERROR, "[work mode] %s failure\n", s.name);
        // A build or send failure ends the switch at once with code 0, without a resend.
        return end_failed(act, 0);
    }
    std::memset(buf, 0, sizeof(buf));
    return 0;
}

void enter_stage(wm_priv *p, uint32_t stage)
{
    p->stage = stage;
    // first is set for each entered stage, and run_stages clears it after the stage's first run.
    p->first = 1;
    VT_LOG(VT_LOG_INFO, "[work mode] switch work mode state: %s\n", kStages[stage - 1].name);
}

// Runs the current stage and the ones after it until a step is outstanding or the switch ends.
int run_stages(vt_action *act)
{
    wm_priv *p = vt_action_priv<wm_priv>(act);
    for (;;) {
        // Reruns the stage the answer belongs to; with first now 0, the stage uses step to know
        // which command was answered.
        wm_next n = kStages[p->stage - 1].run(*p);
        p->first = 0;
        switch (n.kind) {
        case NEXT_SEND:
            return send(act, n.value);
        case NEXT_FAIL:
            return end_failed(act, n.value);
        case NEXT_DONE:
            return end_done(act);
        case NEXT_STAGE:
            break;
        }
        // Advancing resets step to PSEUDO, so the next stage sees no command of its own. Stages 2
        // and 3 wait for the pseudo action's answer, and the rest run at once in this loop.
        enter_stage(p, p->stage + 1);
        p->step = STEP_PSEUDO;
        if (kStages[p->stage - 1].via_pseudo) {
            return send(act, STEP_PSEUDO);
        }
    }
}

int mng_action__dev_set_receiver_work_mode__answer(const uint8_t *pkg, vt_action *act)
{
    wm_priv *p = vt_action_priv<wm_priv>(act);
    uint32_t len = 0;
    const uint8_t *data = nullptr;
    uint32_t result = 0;
    // A missing answer, or one shorter than 4 bytes, reads as result 0 and counts as a failure;
    // only 1 is success.
    if (get_cmd_len(pkg, &len) == 0 && len >= 4 && get_cmd_dat(pkg, &data) == 0) {
        std::memcpy(&result, data, 4);
    }
    const wm_step &s = kSteps[p->step];
    if (result == 1) {
        if (s.ok != nullptr) {
            s.ok(*p);
        }
        return run_stages(act);
    }
    VT_LOG(VT_LOG_ERROR, "[work mode] %s answered %d\n", s.name, static_cast<int>(result));
    if (s.failed != nullptr) {
        s.failed(*p);
    }
    // Pseudo failures are not counted, and the pseudo row has no code, so they are resent until
    // the budget runs out. Counts stop at 11. Worked: the radio power-on's eleventh failed answer
    // takes fails from 10 to 11, above the limit, and ends the switch with 102.
    if (p->step != STEP_PSEUDO && p->fails[p->step] <= WM_FAIL_LIMIT) {
        ++p->fails[p->step];
    }
    if (s.fail_code != 0 && p->fails[p->step] > WM_FAIL_LIMIT) {
        return end_failed(act, s.fail_code);
    }
    // Any other failed answer resends the same step.
    return send(act, p->step);
}

int mng_action__dev_set_receiver_work_mode__outtime(vt_action *act, uint32_t entry)
{
    wm_priv *p = vt_action_priv<wm_priv>(act);
    // Worked: at the first deadline budget is 920, so the log reads 100 - 92 = 8, rising by 8 at
    // each deadline after that.
    VT_LOG(VT_LOG_INFO, "[work mode] mng work mode have waited %d seconds now ...\n",
           static_cast<int>(100 - p->budget / 10));
    // The deadline deducts from the budget first, and the switch gives up once
    // it is spent: twelve 80-tick deadlines after the first, 960 ticks in all.
    p->budget -= WM_TICKS;
    // Running out answers with WM_RESULT_TIMEOUT; unlike end_failed, it applies no settings.
    if (p->budget < 1) {
        VT_LOG(VT_LOG_ERROR, "[work mode] switch work mode outtime ...\n");
        wm_record_set_state(WM_STATE_FAILED);
        if (answer(act, WM_RESULT_TIMEOUT, 0) != 0) {
            return -1;
        }
        release(act);
        return 0;
    }
    // Rearmed with another 80 ticks.
    vt_chang_one_outtime_action(entry, WM_TICKS, &act->act_id);
    return 0;
}

// Requests from ui and cgi name the mode, requests from dsm the datalinks.
bool fill_request(wm_request *r)
{
    if (r->module == VT_MOD_ID_UI || r->module == VT_MOD_ID_CGI) {
        // A mode without datalinks leaves both at 0 for the validity check that
        // work_mode_switch_start runs next.
        if (!wm_datalinks_of_mode(r->work_mode, &r->h_datalink, &r->s_datalink)) {
            r->h_datalink = r->s_datalink = 0;
        }
        return true;
    }
    if (r->module == VT_MOD_ID_DSM) {
        // For dsm, the mode is derived from the datalinks and the base mode.
        r->work_mode = wm_mode_of_datalinks(r->h_datalink, r->s_datalink, r->base_mode);
        return true;
    }
    if (r->module == VT_MOD_ID_MNG) {
        return true; // the manager's own request carries mode and datalinks as stored
    }
    VT_LOG(VT_LOG_ERROR, "[work mode] wrong module set work mode\n");
    return false;
}
} // namespace

void work_mode_save_auto_conf(uint32_t h, uint32_t s)
{
    struct setting {
        int (*set)(uint32_t);
        const char *what;
    };
    // A captureless lambda converts to the plain function pointer the table needs, with link 0
    // bound inside it.
    static int (*const link0_auto_open)(uint32_t) = [](uint32_t on) { return conf_set_link_auto_open(0, on); };
    const setting kSettings[4] = {
        {conf_set_3g_auto_power_on, "3g auto_power on"},
        {conf_set_3g_auto_dial, "3g auto_dial"},
        {link0_auto_open, "link auto_open"},
        {conf_set_radio_auto_power_on, "radio auto_power on"},
    };
    // The default is 3g auto power-on only, and the first matching case below wins. Worked: radio
    // with no software datalink adds radio auto power-on, and a mobile bit with a software
    // datalink adds auto dial and link auto-open.
    uint8_t values[4] = {1, 0, 0, 0};
    if (h == WM_H_RADIO && s == WM_S_NONE) {
        values[3] = 1;
    } else if ((h & WM_H_MOBILE) != 0 && s != WM_S_NONE) {
        values[1] = values[2] = 1;
        // Link 0 carries the corrections: its settings become the RTK entry.
        if (conf_save_link_as_rtk() != 0) {
            VT_LOG(VT_LOG_ERROR, "[work mode] save link 0 as rtk conf failed\n");
        }
    } else if ((h & WM_H_GSM) != 0 && s == WM_S_NONE) {
        values[1] = 1;
    } else if ((h & (WM_H_WIFI_STA | WM_H_ETHERNET)) != 0 && s != WM_S_NONE) {
        return;
    }
    // A failed setting is logged, and the rest are still written.
    for (size_t i = 0; i < std::size(kSettings); ++i) {
        if (kSettings[i].set(values[i]) != 0) {
            VT_LOG(VT_LOG_ERROR, "[work mode] set %s conf failed\n", kSettings[i].what);
        }
    }
}

void stop_work_mode_switch_proccess()
{
    vt_action *act = nullptr;
    // The remembered id may be stale or reused by another action, so only a live action of the
    // switch type is released; otherwise the id is just forgotten.
    if (g_act_id == VT_ACT_ID_NONE || vt_action_get(g_act_id, &act) != 0 || act->in_use == 0 ||
        act->type != MNG_ACTION_TYPE__WORK_MODE_SWITCH) {
        g_act_id = VT_ACT_ID_NONE;
        return;
    }
    // Releases the action without answering its requester.
    release_action_outtime(g_entry, act);
    g_act_id = VT_ACT_ID_NONE;
    g_entry = 0;
    wm_record_set_state(WM_STATE_FAILED);
    VT_LOG(VT_LOG_INFO, "[work mode] user stop work mode switch process\n");
}

bool work_mode_last_reached(uint32_t *h_datalink, uint32_t *s_datalink, uint32_t *mode, long long *age_s,
                            uint32_t *serial)
{
    // With serial 0 no switch has finished yet, and the outputs are left untouched.
    if (g_reached.serial == 0) {
        return false;
    }
    *h_datalink = g_reached.h_datalink;
    *s_datalink = g_reached.s_datalink;
    *mode = g_reached.mode;
    *age_s = monotonic_s() - g_reached.at_s;
    // serial is optional, but the other outputs must be valid pointers.
    if (serial != nullptr) {
        *serial = g_reached.serial;
    }
    return true;
}

void work_mode_reset()
{
    stop_work_mode_switch_proccess();
    g_reached = {};
}

bool work_mode_switch_running()
{
    // True from a successful start until a release or a stop clears g_act_id.
    return g_act_id != VT_ACT_ID_NONE;
}

uint32_t work_mode_switch_start(const wm_request &req, uint32_t req_cmd_id, uint32_t req_act_id, uint32_t *code)
{
    *code = 0;
    // The new action is taken before the running one is released, so that a
    // late answer to the stopped switch finds no action instead of this one.
    vt_action *act = nullptr;
    int taken = vt_action_start(MNG_ACTION_TYPE__WORK_MODE_SWITCH, req_cmd_id, req_act_id, WM_TICKS, &act);
    stop_work_mode_switch_proccess();
    VT_LOG(VT_LOG_INFO, "[work mode] **********************START****************************\n\n\n");
    if (taken != 0) {
        VT_LOG(VT_LOG_ERROR, "action_allocate err\n");
        wm_record_set_state(WM_STATE_FAILED);
        return WM_RESULT_FAILED;
    }
    wm_priv *p = vt_action_priv<wm_priv>(act);
    // entry is kept across the reset of the private block, since every release uses it.
    uint32_t entry = p->entry;
    *p = {};
    p->entry = entry;
    p->req = req;
    // The first 80-tick deadline is armed by vt_action_start, so the budget starts one deadline
    // lower.
    p->budget = WM_BUDGET - WM_TICKS;
    wm_request &r = p->req;
    bool ok = fill_request(&r);
    if (ok) {
        VT_LOG(VT_LOG_INFO, "[work mode] from module: %d, work_mode:%d, hdatalink: %08x, sdatalink: %08x\n",
               static_cast<int>(r.module), static_cast<int>(r.work_mode), r.h_datalink, r.s_datalink);
        ok = wm_h_datalink_valid(r.h_datalink) && wm_s_datalink_valid(r.s_datalink);
        if (!ok) {
            VT_LOG(VT_LOG_ERROR, "[work mode] wrong hardware datalink:0x%08x or software datalink:0x%08x\n",
                   r.h_datalink, r.s_datalink);
        }
    }
    // Every request, the radio one included, is refused on a device with no modem described.
    if (ok && hw_desc_get_gprs_num() == 0) {
        VT_LOG(VT_LOG_ERROR, "[work mode] device has no 3g modules\n");
        ok = false;
    }
    if (!ok) {
        // These failures release the action at once and return WM_RESULT_FAILED with code 0, and
        // no answer is sent.
        release_action_outtime(entry, act);
        wm_record_set_state(WM_STATE_FAILED);
        return WM_RESULT_FAILED;
    }
    p->clear_set = work_mode_get_clear_datalink_filed(r.h_datalink);
    if ((r.h_datalink & (WM_H_MOBILE | WM_H_GSM)) != 0) {
        stop_3g_init_proccess(); // the switch powers and dials the modem itself
    }
    // From here the switch counts as running, so a stop or a new start can release it.
    g_act_id = act->act_id;
    g_entry = entry;
    wm_record_set_state(WM_STATE_SWITCHING);

    enter_stage(p, 1);
    // Every differential output is removed before any stage runs; the APPLY_DIFFDATA stage, or
    // end_failed before stage 6, adds the new mode's route again.
    remove_diff_outputs();
    // Every target except the built-in radio starts at stage 2, behind the pseudo action.
    if (r.h_datalink != WM_H_RADIO) {
        enter_stage(p, 2);
        send(act, STEP_PSEUDO);
        return 0;
    }
    // The built-in radio clears nothing: straight to bringing it up.
    enter_stage(p, 3);
    // With no radio, release clears the globals and code 103 goes back through *code.
    if (hw_desc_get_radio_num() == 0) {
        *code = 103;
        release(act);
        wm_record_set_state(WM_STATE_FAILED);
        return WM_RESULT_FAILED;
    }
    // An off radio is powered on directly in stage 3, and the answer makes set_h_datalink send the
    // parameters. A radio already on skips both and starts stage 4 behind the pseudo action.
    if (radio_off()) {
        send(act, STEP_RADIO_ON);
        return 0;
    }
    enter_stage(p, 4);
    send(act, STEP_PSEUDO);
    return 0;
}

int work_mode_register_action_type()
{
    return register_action_type(VT_MOD_ID_MNG, MNG_ACTION_TYPE__WORK_MODE_SWITCH,
                                mng_action__dev_set_receiver_work_mode__answer,
                                mng_action__dev_set_receiver_work_mode__outtime);
}

uint32_t work_mode_3g_word(uint32_t word)
{
    uint32_t v = 0;
    const share_3g_status *st = get_3g_status_share_data_area();
    // A word index past the raw block, or a missing area, reads as 0. Worked: word 2 copies bytes
    // 8..11.
    if (st != nullptr && word < sizeof(st->raw) / 4) {
        std::memcpy(&v, st->raw + size_t{4} * word, 4);
    }
    return v;
}
