#include "action/work_mode_state.h"

#include "action/work_mode.h"
#include "conf/conf_accessors.h"
#include "framework/vt_log.h"
#include "table/port_monitor.h"
#include "table/power_status.h"

namespace
{
// What can be observed, as bits.
enum : uint32_t {
    SEEN_RADIO_ON = 1,  // built-in radio power status 2
    SEEN_GSM_CALL = 2,  // modem mode 5, 6 or 7
    SEEN_DATA_CALL = 4, // modem mode 1 or 4, mobile status not 0, 2, 3 or 8
    SEEN_LINK_UP = 8,   // network link 0 in state 2 or 4
    SEEN_PDA_PAIR = 16, // monitored data-source port pair (2, 2)
    SEEN_PAIR_NET = 32, // monitored pair with second value 3
};

// What must be seen for a recorded mode to agree with the receiver. The
// external radio cannot be observed: it always agrees.
struct consistency {
    uint32_t mode;
    uint32_t needs;
};
const consistency kConsistency[] = {
    {WM_ROVER_CORS, SEEN_DATA_CALL | SEEN_LINK_UP}, {WM_ROVER_GSM, SEEN_GSM_CALL},
    {WM_ROVER_APIS, SEEN_DATA_CALL | SEEN_LINK_UP}, {WM_ROVER_PDA, SEEN_PDA_PAIR},
    {WM_ROVER_BUILTIN_RADIO, SEEN_RADIO_ON},        {WM_BASE_GSM, SEEN_GSM_CALL},
    {WM_BASE_APIS, SEEN_DATA_CALL | SEEN_LINK_UP},  {WM_BASE_EXTERNAL_RADIO, 0},
    {WM_BASE_BUILTIN_RADIO, SEEN_RADIO_ON},         {WM_BASE_COMBINATION, SEEN_LINK_UP},
};

// Modes fixed by the monitored pair (x, 3) and the mobile status.
struct pair_net_mode {
    uint32_t mobile_status;
    uint32_t mode;
    uint32_t s_datalink;
};
const pair_net_mode kPairNetModes[] = {
    {2, WM_ROVER_CORS, WM_S_CORS},
    {3, WM_ROVER_APIS, WM_S_APIS},
    {4, WM_BASE_APIS, WM_S_APIS},
};

uint32_t observe(uint32_t *mobile_status)
{
    uint32_t seen = 0;
    auto see = [&seen](bool on, uint32_t bit) {
        if (on) {
            seen |= bit;
        }
    };
    uint32_t pair[2] = {};
    if (port_monitor_active(pair)) {
        see(pair[0] == 2 && pair[1] == 2, SEEN_PDA_PAIR);
        see(pair[1] == 3, SEEN_PAIR_NET);
    }
    const uint32_t status = work_mode_3g_word(WM_3G_WORD_STATUS);
    const uint32_t modem = work_mode_3g_word(WM_3G_WORD_MODE);
    see(modem == 5 || modem == 6 || modem == 7, SEEN_GSM_CALL);
    const bool dialled = status != 0 && status != 2 && status != 3 && status != 8;
    see((modem == 1 || modem == 4) && dialled, SEEN_DATA_CALL);
    if (const share_netlink_status *nl = get_netlink_status_share_data_area(); nl != nullptr) {
        see(nl->status[0] == 2 || nl->status[0] == 4, SEEN_LINK_UP);
    }
    see(table_get_radio_power_status() == POWER_STATUS_ON, SEEN_RADIO_ON);
    *mobile_status = status;
    return seen;
}

bool agrees(uint32_t mode, uint32_t seen)
{
    for (const consistency &c : kConsistency) {
        if (c.mode == mode) {
            return (seen & c.needs) == c.needs;
        }
    }
    return false; // 0 (nothing recorded) and OTHER never agree
}

bool rover_mode(uint32_t mode)
{
    return mode >= WM_ROVER_CORS && mode <= WM_ROVER_BUILTIN_RADIO;
}

// The mode the observations imply (mode 0 when none).
wm_record implied(const wm_record &rec, uint32_t seen, uint32_t stored_base_mode)
{
    wm_record out = rec;
    out.h_datalink = out.s_datalink = 0;
    if ((seen & SEEN_RADIO_ON) != 0) {
        out.h_datalink = WM_H_RADIO;
        out.s_datalink = WM_S_NONE;
    } else if ((seen & SEEN_GSM_CALL) != 0) {
        out.h_datalink = WM_H_GSM;
        out.s_datalink = WM_S_NONE;
    } else if ((seen & (SEEN_DATA_CALL | SEEN_LINK_UP)) == (SEEN_DATA_CALL | SEEN_LINK_UP)) {
        out.h_datalink = WM_H_MOBILE;
        out.s_datalink = rec.s_datalink == WM_S_CORS || rec.s_datalink == WM_S_APIS ? rec.s_datalink : WM_S_CORS;
    }
    out.mode = wm_mode_of_datalinks(out.h_datalink, out.s_datalink, stored_base_mode);
    return out;
}

// The evaluated record before its base-mode and state words.
wm_record evaluate(const wm_record &rec, uint32_t seen, uint32_t mobile_status, uint32_t stored_base_mode)
{
    wm_record out = rec;
    if ((seen & SEEN_PDA_PAIR) != 0) {
        out.mode = WM_ROVER_PDA;
        out.h_datalink = WM_H_PDA;
        out.s_datalink = WM_S_NONE;
        return out;
    }
    if ((seen & (SEEN_PAIR_NET | SEEN_LINK_UP)) == (SEEN_PAIR_NET | SEEN_LINK_UP)) {
        for (const pair_net_mode &m : kPairNetModes) {
            if (m.mobile_status == mobile_status) {
                out.mode = m.mode;
                out.h_datalink = WM_H_WIFI_STA;
                out.s_datalink = m.s_datalink;
                return out;
            }
        }
    }
    if (agrees(rec.mode, seen)) {
        return out;
    }
    out = implied(rec, seen, stored_base_mode);
    if (out.mode == 0) {
        out.mode = WM_OTHER;
        out.h_datalink = out.s_datalink = 0;
    }
    return out;
}
} // namespace

wm_record work_mode_state_evaluate()
{
    const wm_record rec = wm_record_read();
    conf_base_position pos{};
    uint32_t stored_base_mode = WM_BASE_MODE_ROVER;
    if (conf_get_base_position(&pos) == 0 && pos.base_mode != 0) {
        stored_base_mode = pos.base_mode;
    }
    uint32_t mobile_status = 0;
    const uint32_t seen = observe(&mobile_status);
    wm_record out = evaluate(rec, seen, mobile_status, stored_base_mode);
    const bool changed = out.mode != rec.mode || out.h_datalink != rec.h_datalink || out.s_datalink != rec.s_datalink;
    if (changed || out.base_mode == 0) {
        out.base_mode = rover_mode(out.mode) ? WM_BASE_MODE_ROVER : stored_base_mode;
    }
    // A mode seen (agreed, fixed or implied) is running as recorded; OTHER
    // leaves the state as it was (nothing known, or the last switch failed).
    if (out.mode != WM_OTHER) {
        out.state = WM_STATE_RUNNING;
    }
    if (changed) {
        VT_LOG(VT_LOG_INFO, "[work mode] running work mode %s (h_datalink %d, s_datalink %d), recorded was %d\n",
               wm_mode_name(out.mode), static_cast<int>(out.h_datalink), static_cast<int>(out.s_datalink),
               static_cast<int>(rec.mode));
    }
    wm_record_write(out);
    return out;
}
