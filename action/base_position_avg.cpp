/*
 * Averages accepted blh samples and compares the mean with a history of earlier bases kept in the
 * configuration. The chosen position goes to the GNSS board as a fixed base under a tracked
 * action. All progress lives in the single state s_base. auto_base_position_start resets it, and
 * auto_base_position_feed fills it one sample at a time. The tenth accepted sample calls settle,
 * which marks the state done, so later samples are ignored until the next start.
 */
#include "action/base_position_avg.h"

#include <cmath>
#include <cstring>

#include "action/dat_src_types.h"
#include "conf/conf_accessors.h"
#include "framework/vt_command.h"
#include "framework/vt_log.h"
#include "framework/vt_module_ids.h"
#include "framework/vt_outtime.h"
#include "framework/vt_share_data.h"
#include "framework/zlog.h"

namespace
{
constexpr double kEarthRadius = 6378137.0;
// This is the starting value of the best distance, so no entry 10 km or farther away can match
// even when the tolerance is larger.
constexpr double kNoMatch = 10000.0; // metres: the search starts from this distance
// Marks unused sample and history slots; only hist_n decides which history entries are read.
constexpr double kEmptySlot = -999.0;

struct auto_base_state {
    bool active;
    bool done;
    // Index of the next sample slot. It stays below AUTO_BASE_SAMPLES because the tenth sample
    // settles and stops the feed.
    uint32_t k;
    double lat[AUTO_BASE_SAMPLES];
    double lon[AUTO_BASE_SAMPLES];
    double sum_lat;
    double sum_lon;
    double hist_b[AUTO_BASE_HISTORY_MAX];
    double hist_l[AUTO_BASE_HISTORY_MAX];
    double hist_h[AUTO_BASE_HISTORY_MAX];
    uint32_t hist_n;
};
auto_base_state s_base = {};

double f64_at(const uint8_t *p, uint32_t off)
{
    double v = 0;
    std::memcpy(&v, p + off, sizeof(v));
    return v;
}

bool off_zero(double v)
{
    // True when the value is more than 0.01 from zero; a latitude or longitude (radians) within
    // that band is treated as no fix.
    return v < -0.01 || v > 0.01;
}

void clear_history()
{
    for (uint32_t i = 0; i < AUTO_BASE_HISTORY_MAX; ++i) {
        s_base.hist_b[i] = kEmptySlot;
        s_base.hist_l[i] = kEmptySlot;
        s_base.hist_h[i] = kEmptySlot;
    }
    s_base.hist_n = 0;
}

// Index of the closest history entry nearer than `tol` metres to (lat, lon), or -1.
int closest_within(double lat, double lon, double tol)
{
    double best = kNoMatch;
    int idx = -1;
    for (uint32_t i = 0; i < s_base.hist_n; ++i) {
        // Angles are in radians, so multiplying by the radius gives metres; for example, latitudes
        // 1e-6 rad apart are about 6.4 m apart.
        double dn = (lat - s_base.hist_b[i]) * kEarthRadius;
        double de = (lon - s_base.hist_l[i]) * kEarthRadius * std::cos(s_base.hist_b[i]);
        double d = std::sqrt(dn * dn + de * de);
        VT_LOG(VT_LOG_DEBUG, "==========deltaD - torD= %f\n", d - tol);
        // An entry must be strictly nearer than the tolerance; among equal distances the earliest
        // index is kept.
        if (d < tol && d < best) {
            best = d;
            idx = static_cast<int>(i);
        }
    }
    return idx;
}

// Appends a new base to the history; a full history drops its oldest entry.
void remember(double b, double l, double h)
{
    // A full history of 20 shifts every entry down one and drops index 0, so the new base lands at
    // index 19 and the count stays 20.
    if (s_base.hist_n >= AUTO_BASE_HISTORY_MAX) {
        for (uint32_t i = 1; i < AUTO_BASE_HISTORY_MAX; ++i) {
            s_base.hist_b[i - 1] = s_base.hist_b[i];
            s_base.hist_l[i - 1] = s_base.hist_l[i];
            s_base.hist_h[i - 1] = s_base.hist_h[i];
        }
        s_base.hist_n = AUTO_BASE_HISTORY_MAX - 1;
    }
    s_base.hist_b[s_base.hist_n] = b;
    s_base.hist_l[s_base.hist_n] = l;
    s_base.hist_h[s_base.hist_n] = h;
    ++s_base.hist_n;
    // The whole history is written back to the configuration after each append.
    conf_set_recent_position(s_base.hist_b, s_base.hist_l, s_base.hist_h, s_base.hist_n);
}

void settle(double height)
{
    // Dividing by the constant count is exact because settle is only called when k reaches
    // AUTO_BASE_SAMPLES.
    double mean_lat = s_base.sum_lat / double{AUTO_BASE_SAMPLES};
    double mean_lon = s_base.sum_lon / double{AUTO_BASE_SAMPLES};
    VT_LOG(VT_LOG_INFO, "====last sum %f %f\n", mean_lat, mean_lon);

    clear_history();
    uint32_t n = 0;
    // If the read fails, the history stays empty, so nothing can match and the mean is appended as
    // a new base. A stored count above 20 is clamped.
    if (conf_get_recent_position(s_base.hist_b, s_base.hist_l, s_base.hist_h, &n) == 0) {
        s_base.hist_n = n <= AUTO_BASE_HISTORY_MAX ? n : AUTO_BASE_HISTORY_MAX;
    }
    double tol = 0.0;
    conf_get_tord(&tol);
    VT_LOG(VT_LOG_INFO, "===count %d\n", static_cast<int>(s_base.hist_n));

    double b = mean_lat;
    double l = mean_lon;
    double h = height;
    int match = -1;
    // A tolerance within 0.01 of zero turns matching off, so every mean becomes a new history
    // entry.
    if (!(tol > -0.01 && tol < 0.01)) {
        match = closest_within(mean_lat, mean_lon, tol);
    }
    if (match >= 0) {
        // A match reuses the stored height as well, not the tenth sample's height.
        b = s_base.hist_b[match];
        l = s_base.hist_l[match];
        h = s_base.hist_h[match];
    } else {
        remember(b, l, h);
    }

    const double b_deg = base_position_degrees(b);
    const double l_deg = base_position_degrees(l);
    set_base_position_action_init(b_deg, l_deg, h, BASE_POSITION_MODE_FIXED);
    // The last position stays in radians, while the board and the shared area receive degrees.
    conf_set_last_position(b, l, h);
    share_base_coordinates pos = {b_deg, l_deg, h};
    set_base_station_start_coordinates_share_data_area(&pos);
    // Setting done ends feeding while active stays true.
    s_base.done = true;
}
} // namespace

void auto_base_position_start(uint32_t on)
{
    // Stopping sets done, so auto_base_position_active returns false and feed ignores samples.
    if (on == 0) {
        s_base.active = false;
        s_base.done = true;
        return;
    }
    // A restart zeroes k, the sums and done before the slots are marked empty.
    s_base = {};
    s_base.active = true;
    for (uint32_t i = 0; i < AUTO_BASE_SAMPLES; ++i) {
        s_base.lat[i] = kEmptySlot;
        s_base.lon[i] = kEmptySlot;
    }
    clear_history();
}

bool auto_base_position_active()
{
    return s_base.active && !s_base.done;
}

void auto_base_position_feed(const uint8_t *body)
{
    if (!auto_base_position_active() || body == nullptr) {
        return;
    }
    double lat = f64_at(body, DAT_BLH_LAT_OFF);
    double lon = f64_at(body, DAT_BLH_LON_OFF);
    double h = f64_at(body, DAT_BLH_HEIGHT_OFF);
    uint32_t status = 0;
    std::memcpy(&status, body + DAT_BLH_STATUS_OFF, sizeof(status));
    if (g_userlog != nullptr) {
        zlog_info(g_userlog, "======youyouyou blh %f %f %f", lat, lon, h);
    }
    // A rejected sample neither advances k nor adds to the sums, so ten accepted samples are
    // always needed.
    if (!off_zero(lat) || !off_zero(lon) || status == 0 || status == 2 || status == 3) {
        return;
    }
    VT_LOG(VT_LOG_INFO, "====cur bl %f %f\n", lat, lon);
    s_base.lat[s_base.k] = lat;
    s_base.lon[s_base.k] = lon;
    s_base.sum_lat += lat;
    s_base.sum_lon += lon;
    if (++s_base.k == AUTO_BASE_SAMPLES) {
        // The height passed on is that of the tenth sample only; heights are not averaged.
        settle(h);
    }
}

int set_base_position_action_init(double lat, double lon, double height, uint32_t mode)
{
    vt_action *act = nullptr;
    if (vt_action_start(MNG_ACTION_TYPE__SET_BASE_POSITION, 0, VT_ACT_ID_NONE, BASE_POSITION_ACTION_TICKS, &act) != 0) {
        VT_LOG(VT_LOG_ERROR, "action_allocate err\n");
        return -1;
    }
    gnss_base_position_cmd cmd = {mode, lat, lon, height};
    if (manager_ask_command_send(VT_MOD_ID_GNSS, act->act_id, MNG_TO_GNSS_CMD_ID__SET_BASE_POSITION, &cmd,
                                 sizeof(cmd)) != 0) {
        VT_LOG(VT_LOG_ERROR, "mng_to_gnss_ask_command_send MNG_TO_GNSS_CMD_ID__SET_BASE_POSITION failure\n");
        // When the send fails, the action is released at once through its own timeout entry.
        release_action_outtime(*vt_action_outtime_entry(act), act);
        return -1;
    }
    return 0;
}

// The answer body is ignored; only the action is released.
int mng_action__set_base_position__answer(const uint8_t *, vt_action *act)
{
    if (act == nullptr) {
        VT_LOG(VT_LOG_DEBUG, "parameter error\n");
        return -1;
    }
    return release_action_outtime(*vt_action_outtime_entry(act), act);
}

int mng_action__set_base_position__outtime(vt_action *act, uint32_t entry)
{
    if (act == nullptr) {
        VT_LOG(VT_LOG_DEBUG, "parameter error\n");
        return -1;
    }
    return release_action_outtime(entry, act);
}
