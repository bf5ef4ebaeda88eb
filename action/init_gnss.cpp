// GNSS board: PDOP mask, elevation mask, base position; then, until the
// budget is used, a few re-sends of the elevation mask and the 1PPS output.
#include <cstring>

#include "action/base_position_avg.h"
#include "action/init_rows.h"
#include "action/init_steps.h"
#include "action/vtppp_range.h"
#include "conf/conf_accessors.h"
#include "conf/conf_antenna.h"
#include "framework/vt_action_types.h"
#include "framework/vt_command.h"
#include "framework/vt_log.h"
#include "framework/vt_module_ids.h"
#include "framework/vt_share_data.h"
#include "sys/sys_hw_desc.h"

namespace
{
// BASE_MODE_AUTO_SENT is the mode sent to the board in place of a stored auto mode (2 becomes 4).
// A stored vtppp range of PPP_RANGE_OLD_DEFAULT (100) is rewritten as PPP_RANGE_DEFAULT (5).
enum : uint32_t {
    GNSS_SET_ANGLE_MASK = 45,
    GNSS_SET_1PPS_CTRL = 51,
    GNSS_SET_SIGNAL_TRACKING = 47,
    BASE_MODE_AUTO = 2,
    BASE_MODE_AUTO_SENT = 4,
    GNSS_RETRIES = 10,
    PPP_RANGE_OLD_DEFAULT = 100,
    PPP_RANGE_DEFAULT = 5,
};

// A failed read returns -1. Only the low byte of the mask is sent, so for example 300 goes out as
// 44.
int build_pdop(uint8_t *out, uint32_t *len, uint32_t *)
{
    int32_t mask = 0;
    if (conf_get_pdop_mask(&mask) != 0) {
        return -1;
    }
    out[0] = static_cast<uint8_t>(mask);
    *len = 1;
    return 0;
}

int build_angle(uint8_t *out, uint32_t *len, uint32_t *)
{
    int32_t mask = 0;
    if (conf_get_angle_mask(&mask) != 0) {
        return -1;
    }
    out[0] = static_cast<uint8_t>(mask);
    *len = 1;
    return 0;
}

// In auto mode the mode goes out as 4 and auto_base_position_start(1) runs. In fixed mode the
// value from mng_get_phase_high is added to the height, and that raised position is stored in the
// shared base-station start area. Any other mode is sent as stored.
int build_base(uint8_t *out, uint32_t *len, uint32_t *)
{
    conf_base_position pos{};
    if (conf_get_base_position(&pos) != 0) {
        return -1;
    }
    gnss_base_position_cmd cmd{pos.base_mode, pos.b, pos.l, pos.h};
    if (pos.base_mode == BASE_MODE_AUTO) {
        cmd.mode = BASE_MODE_AUTO_SENT;
        auto_base_position_start(1);
    } else if (pos.base_mode == BASE_POSITION_MODE_FIXED) {
        double phase = 0;
        mng_get_phase_high(&phase);
        cmd.height += phase;
        share_base_coordinates start{cmd.lat, cmd.lon, cmd.height};
        set_base_station_start_coordinates_share_data_area(&start);
    }
    VT_LOG(VT_LOG_INFO, "--->mng set gnss base position: %d, b( %f ) l( %f ) h( %f ) \n", static_cast<int>(cmd.mode),
           cmd.lat, cmd.lon, cmd.height);
    std::memcpy(out, &cmd, sizeof(cmd));
    *len = sizeof(cmd);
    return 0;
}

// The difference-data id and the link mode are only read here, and an unsupported link mode is
// only logged. The step loads GNSS_RETRIES into p->retry for resend and returns INIT_HOLD instead
// of INIT_NEXT.
int after_base(vt_action *, init_priv *p)
{
    uint32_t diff = 0, link = 0;
    conf_get_difference_data_id(&diff);
    if (conf_get_link_mode(&link) == 0 && link != 1 && link != 3 && link != 4) {
        VT_LOG(VT_LOG_INFO, "uLinkMode( %d ) not support\n", static_cast<int>(link));
    }
    p->retry = GNSS_RETRIES;
    return INIT_HOLD;
}

// In the last stage: the elevation mask and the 1PPS output once more, and
// the tracked signals on board type 2.
void resend(vt_action *act, init_priv *p)
{
    // Acts only once p->stage has reached 3 and while retries remain, so there are at most
    // GNSS_RETRIES (10) rounds after each after_base.
    if (p->stage < 3 || p->retry == 0) {
        return;
    }
    --p->retry;
    uint8_t buf[80] = {};
    uint32_t len = 0;
    if (build_angle(buf, &len, nullptr) == 0) {
        manager_ask_command_send(VT_MOD_ID_GNSS, act->act_id, GNSS_SET_ANGLE_MASK, buf, len);
    }
    uint32_t pps = 0;
    // A failed read sends 0, and 0 is what gets stored.
    if (conf_get_1pps_stat(&pps) != 0) {
        pps = 0;
    }
    // The state the board is given is the stored one (a missing entry reads
    // on and is written out).
    conf_set_1pps_ctrl(pps);
    // Only the low byte of the stored state is sent.
    uint8_t pps8 = static_cast<uint8_t>(pps);
    manager_ask_command_send(VT_MOD_ID_GNSS, act->act_id, GNSS_SET_1PPS_CTRL, &pps8, 1);
    // Only for GNSS board 0 of type 2 with readable tracking flags. Each byte flag is widened to a
    // 32-bit word, so the payload is 4 × CONF_SIGNAL_TRACK_FLAGS bytes.
    const hw_gnss_board *board = hw_desc_get_gnss_board(0);
    uint8_t flags[CONF_SIGNAL_TRACK_FLAGS] = {};
    if (board != nullptr && board->board_type == 2 && conf_get_signal_tracking_status(flags) == 0) {
        uint32_t words[CONF_SIGNAL_TRACK_FLAGS];
        for (uint32_t i = 0; i < CONF_SIGNAL_TRACK_FLAGS; ++i) {
            words[i] = flags[i];
        }
        manager_ask_command_send(VT_MOD_ID_GNSS, act->act_id, GNSS_SET_SIGNAL_TRACKING, words, sizeof(words));
    }
}

const init_stage kStages[] = {
    {VT_MOD_ID_GNSS, 44, build_pdop, 20, INIT_FAIL_STOP, nullptr, "mng init gnss pdop mask failure\n", nullptr, nullptr,
     nullptr},
    {VT_MOD_ID_GNSS, 45, build_angle, 20, INIT_FAIL_STOP, nullptr, "mng init gnss angle mask failure\n", nullptr,
     nullptr, nullptr},
    {VT_MOD_ID_GNSS, 43, build_base, 20, INIT_FAIL_STOP, nullptr, "mng init gnss base position failure\n", after_base,
     nullptr, nullptr},
};
} // namespace

const init_row kInitGnss = {
    .type = MNG_ACTION_TYPE__INIT_GNSS_BOARD,
    .first_ticks = 20,
    .budget = 1600,
    .deadline_cost = 20,
    .rearm_ticks = 20,
    .on_deadline = INIT_DEADLINE_BUDGET,
    .stages = kStages,
    .stage_count = 3,
    .on_rearm = resend,
    .timeout_line = "mng initialize GNSS  outtime ...\n",
    .failure_line = "mng initialize GNSS  failure\n",
};

int mng_init__gnss()
{
    int32_t range = 0;
    if (conf_get_vtppp_range(&range) == 0) {
        // Stored 100 is changed to 5 and written back, so later starts read 5. The range reaches
        // vtppp only when the read succeeds, and the init starts in either case.
        if (range == PPP_RANGE_OLD_DEFAULT) {
            range = PPP_RANGE_DEFAULT;
            conf_set_vtppp_range(range);
        }
        vtppp_set_range(range);
    }
    return init_action_start(MNG_ACTION_TYPE__INIT_GNSS_BOARD);
}
