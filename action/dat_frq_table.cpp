/*
 * Builds and keeps the per-data-id frequency table. dat_frq_table_reset fills each row from a
 * compact row_spec; fill_row sets the source word, the off and auto words and, for a band, a
 * divisor per frequency derived from kPeriodMs. dat_frq_set_source rebuilds one row around a new
 * source rate, starting from the row's initial spec. Board profiles call it for lists of ids, then
 * may send the GNSS output interval. For a single BD970 or UB380 board on platform 1, the stored
 * record-stream and device-port frequencies are read through dat_src_config to choose between 50
 * and 20 Hz or between 1 and 10 Hz.
 */
#include "action/dat_frq_table.h"

#include <algorithm>
#include <cstring>

#include "action/dat_src_config.h"
#include "framework/vt_command.h"
#include "framework/vt_log.h"
#include "framework/vt_module_ids.h"
#include "sys/sys_hw_desc.h"

// Until dat_frq_table_reset runs every word is zero, so every divisor reads as unsupported.
uint32_t s_dat_frq_table[DAT_ID_MAX][DAT_FRQ_ROW_WORDS];
// Written by dat_frq_set_raw_rate and set back to 0 by dat_frq_table_reset.
uint32_t s_raw_max_frq = 0;

namespace
{
// Period of each frequency code in milliseconds (0: not periodic).
constexpr uint32_t kPeriodMs[DAT_FRQ_NUM] = {
    0,       0,       0,      0,      // none, off, once, auto
    20,      50,      100,    200,    // 50hz 20hz 10hz 5hz
    500,     1000,    2000,   5000,   // 2hz 1hz 2s 5s
    10000,   15000,   30000,  60000,  // 10s 15s 30s 1m
    120000,  300000,  600000, 900000, // 2m 5m 10m 15m
    1800000, 3600000, 0,              // 30m 60m, 22
};

enum row_kind : uint8_t {
    ROW_NONE,     // nothing supported, not even frq_off
    ROW_OFF_ONLY, // only frq_off
    ROW_AUTO,     // frq_auto
    ROW_BAND,     // the frequencies fast..slow
};

// A row: source frequency, the band of supported frequencies and the reference
// frequency of the divisor rule (a requested period at or below the
// reference's gives 1, a multiple of it gives the ratio, anything else 0).
struct row_spec {
    row_kind kind;
    uint8_t src;
    uint8_t fast;
    uint8_t slow;
    uint8_t ref;
    bool with_auto; // a band row that also keeps frq_auto
};

constexpr row_spec R_NONE = {ROW_NONE, 0, 0, 0, 0, false};
constexpr row_spec R_OFF = {ROW_OFF_ONLY, 0, 0, 0, 0, false};
constexpr row_spec R_AUTO = {ROW_AUTO, DAT_FRQ_AUTO, 0, 0, 0, false};
constexpr row_spec R_DIFF = {ROW_BAND, DAT_FRQ_1HZ, DAT_FRQ_1HZ, DAT_FRQ_1M, DAT_FRQ_1HZ, false};
// Worked through divisor(): 10 Hz gives 100 / 20 = 5 and 1 min gives 60000 / 20 = 3000. 20 Hz (50
// ms) is not a multiple of 20 ms, so it gets 0.
constexpr row_spec R_RAW = {ROW_BAND, DAT_FRQ_50HZ, DAT_FRQ_50HZ, DAT_FRQ_1M, DAT_FRQ_50HZ, false};
constexpr row_spec R_NMEA = {ROW_BAND, DAT_FRQ_10HZ, DAT_FRQ_10HZ, DAT_FRQ_5S, DAT_FRQ_10HZ, false};
// With a 10 s reference every band frequency has a period of at most 10 s, so each gets divisor 1.
constexpr row_spec R_BLH = {ROW_BAND, 0, DAT_FRQ_10HZ, DAT_FRQ_10S, DAT_FRQ_10S, false};
constexpr row_spec R_ANY = {ROW_BAND, 0, DAT_FRQ_10HZ, DAT_FRQ_5S, DAT_FRQ_5S, false};
constexpr row_spec R_60 = {ROW_BAND, DAT_FRQ_1HZ, DAT_FRQ_10HZ, DAT_FRQ_5S, DAT_FRQ_5S, false};
// With a 1 Hz reference, 10 Hz through 1 Hz give 1, 15 s gives 15000 / 1000 = 15, and 60 min gives
// 3600.
constexpr row_spec R_POS = {ROW_BAND, 0, DAT_FRQ_10HZ, DAT_FRQ_60M, DAT_FRQ_1HZ, false};
constexpr row_spec R_PPP = {ROW_BAND, DAT_FRQ_1M, DAT_FRQ_1M, DAT_FRQ_60M, DAT_FRQ_1M, false};
constexpr row_spec R_GNS = {ROW_BAND, DAT_FRQ_1HZ, DAT_FRQ_1HZ, DAT_FRQ_1HZ, DAT_FRQ_1HZ, false};
constexpr row_spec R_59 = {ROW_BAND, DAT_FRQ_1HZ, DAT_FRQ_10HZ, DAT_FRQ_5M, DAT_FRQ_5M, false};

// Initial contents, one row per data id.
constexpr row_spec kInitialRows[DAT_ID_MAX] = {
    R_NONE, R_NONE, R_DIFF, R_DIFF, R_DIFF, R_DIFF, R_DIFF, R_DIFF, R_DIFF, R_DIFF, //  0..9
    R_DIFF, R_RAW,  R_AUTO, R_NMEA, R_NMEA, R_BLH,  R_ANY,  R_ANY,  R_ANY,  R_ANY,  // 10..19
    R_OFF,  R_ANY,  R_POS,  R_ANY,  R_DIFF, R_AUTO, R_ANY,  R_NMEA, R_NMEA, R_NMEA, // 20..29
    R_NMEA, R_NMEA, R_ANY,  R_NMEA, R_NMEA, R_ANY,  R_ANY,  R_NMEA, R_NMEA, R_NMEA, // 30..39
    R_NMEA, R_NMEA, R_NMEA, R_NMEA, R_NMEA, R_ANY,  R_PPP,  R_AUTO, R_ANY,  R_ANY,  // 40..49
    R_AUTO, R_AUTO, R_AUTO, R_AUTO, R_AUTO, R_GNS,  R_NONE, R_NONE, R_NONE, R_59,   // 50..59
    R_60,   R_DIFF, R_DIFF, R_AUTO, R_POS,  R_NONE,                                 // 60..65
};

uint32_t divisor(uint32_t frq, uint32_t ref)
{
    uint32_t p = kPeriodMs[frq];
    uint32_t r = kPeriodMs[ref];
    // The non-periodic codes (none, off, once, auto) never get a divisor from this rule.
    if (p == 0 || r == 0) {
        return 0;
    }
    if (p <= r) {
        return 1;
    }
    return p % r == 0 ? p / r : 0;
}

void fill_row(uint32_t dat_id, const row_spec &s)
{
    uint32_t *row = s_dat_frq_table[dat_id];
    // The row is cleared first, so no word outside the new band keeps an old divisor.
    std::memset(row, 0, sizeof(s_dat_frq_table[0]));
    // A ROW_NONE row stays all zero, so even frq_off reads as unsupported.
    if (s.kind == ROW_NONE) {
        return;
    }
    row[0] = s.src;
    row[1 + DAT_FRQ_OFF] = 1;
    if (s.kind == ROW_AUTO || s.with_auto) {
        row[1 + DAT_FRQ_AUTO] = 1;
    }
    if (s.kind == ROW_BAND) {
        for (uint32_t f = s.fast; f <= s.slow; ++f) {
            row[1 + f] = divisor(f, s.ref);
        }
    }
}

// ---- board profiles: rows moved to a source rate, and the output interval

struct profile_rate {
    uint32_t dat_id;
    uint32_t src;
};
struct board_profile {
    const profile_rate *rates;
    uint32_t count;
    uint32_t interval_ms; // 0: no interval command
};

constexpr profile_rate kDefaultRates[] = {
    {DAT_ID_RAW, DAT_FRQ_1HZ}, {DAT_ID_GGA, DAT_FRQ_1HZ}, {DAT_ID_GSV, DAT_FRQ_1HZ},
    {DAT_ID_GSA, DAT_FRQ_1HZ}, {DAT_ID_GST, DAT_FRQ_1HZ}, {DAT_ID_RMC, DAT_FRQ_1HZ},
    {DAT_ID_VTG, DAT_FRQ_1HZ}, {DAT_ID_ZDA, DAT_FRQ_1HZ}, {DAT_ID_VTPPP, DAT_FRQ_1M},
};
constexpr profile_rate kRaw20Rates[] = {{DAT_ID_RAW, DAT_FRQ_20HZ}, {DAT_ID_VTPPP, DAT_FRQ_1M}};
constexpr profile_rate kAll5HzRates[] = {
    {DAT_ID_RAW, DAT_FRQ_5HZ}, {DAT_ID_GGA, DAT_FRQ_5HZ}, {DAT_ID_GSV, DAT_FRQ_5HZ},  {DAT_ID_GSA, DAT_FRQ_5HZ},
    {DAT_ID_GST, DAT_FRQ_5HZ}, {DAT_ID_RMC, DAT_FRQ_5HZ}, {DAT_ID_GLL, DAT_FRQ_5HZ},  {DAT_ID_VTG, DAT_FRQ_5HZ},
    {DAT_ID_ZDA, DAT_FRQ_5HZ}, {DAT_ID_GRS, DAT_FRQ_5HZ}, {DAT_ID_VTPPP, DAT_FRQ_1M},
};
constexpr profile_rate kAll1HzRates[] = {
    {DAT_ID_RAW, DAT_FRQ_1HZ},  {DAT_ID_RAW2, DAT_FRQ_1HZ}, {DAT_ID_GGA, DAT_FRQ_1HZ}, {DAT_ID_GSV, DAT_FRQ_1HZ},
    {DAT_ID_GSA, DAT_FRQ_1HZ},  {DAT_ID_GST, DAT_FRQ_1HZ},  {DAT_ID_RMC, DAT_FRQ_1HZ}, {DAT_ID_GLL, DAT_FRQ_1HZ},
    {DAT_ID_VTG, DAT_FRQ_1HZ},  {DAT_ID_ZDA, DAT_FRQ_1HZ},  {DAT_ID_GRS, DAT_FRQ_1HZ}, {DAT_ID_EPH, DAT_FRQ_1M},
    {DAT_ID_VTPPP, DAT_FRQ_1M},
};
constexpr profile_rate kP307Rates[] = {
    {DAT_ID_GSA, DAT_FRQ_1HZ}, {DAT_ID_GSV, DAT_FRQ_1HZ}, {DAT_ID_GST, DAT_FRQ_1HZ}, {DAT_ID_RAW, DAT_FRQ_5HZ},
    {DAT_ID_GGA, DAT_FRQ_5HZ}, {DAT_ID_RMC, DAT_FRQ_5HZ}, {DAT_ID_GLL, DAT_FRQ_5HZ}, {DAT_ID_VTG, DAT_FRQ_5HZ},
    {DAT_ID_ZDA, DAT_FRQ_5HZ}, {DAT_ID_GRS, DAT_FRQ_5HZ}, {DAT_ID_GNS, DAT_FRQ_5HZ}, {DAT_ID_VTPPP, DAT_FRQ_1M},
};

// Takes the count from the array length, so a profile's count always matches its list.
template <size_t N> constexpr board_profile profile(const profile_rate (&r)[N], uint32_t interval_ms)
{
    return {r, N, interval_ms};
}
constexpr board_profile kDefaultProfile = profile(kDefaultRates, 1000);

// Platform 2 profiles by board type.
struct platform2_row {
    uint32_t types; // bit per board type
    board_profile profile;
};
constexpr uint32_t bit(uint32_t n)
{
    return 1u << n;
}
// Rows are tried in order, and the first whose mask holds board 0's type wins.
constexpr platform2_row kPlatform2Rows[] = {
    {bit(HW_BOARD_BD930) | bit(HW_BOARD_BD970), profile(kRaw20Rates, 50)},
    {bit(HW_BOARD_OEM628) | bit(HW_BOARD_OEM628E), profile(kAll5HzRates, 0)},
    {bit(HW_BOARD_VT370) | bit(HW_BOARD_B380) | bit(HW_BOARD_B380P), profile(kAll1HzRates, 0)},
    {bit(HW_BOARD_P307), profile(kP307Rates, 0)},
};

void apply_rates(const board_profile &p)
{
    for (uint32_t i = 0; i < p.count; ++i) {
        // Each entry goes through dat_frq_set_source, so an id or code it rejects is skipped
        // without notice.
        dat_frq_set_source(p.rates[i].dat_id, p.rates[i].src);
    }
}

void apply_profile(const board_profile &p)
{
    apply_rates(p);
    if (p.interval_ms != 0) {
        dat_frq_send_interval(p.interval_ms);
    }
}

// Board type 4 on platform 1: the first stored `raw` at 50 Hz or 20 Hz among
// record streams 1..8, then device ports 1..36, decides between 50 and 20 Hz.
void apply_raw_50_or_20()
{
    const dat_src_config_ops &cfg = dat_src_config();
    uint32_t found = 0;
    // The scan stops at the first match, so a record stream always beats any port.
    for (uint32_t s = 1; s <= DAT_FILE_STREAM_MAX && found == 0; ++s) {
        uint32_t f = 0;
        if (cfg.record_frq(s, &f) == 0 && (f == DAT_FRQ_50HZ || f == DAT_FRQ_20HZ)) {
            found = f;
        }
    }
    for (uint32_t p = 1; p <= DAT_DSM_PORT_MAX && found == 0; ++p) {
        uint32_t f = 0;
        if (cfg.sub_frq(VT_MOD_ID_DSM, p, DAT_ID_RAW, &f) == 0 && (f == DAT_FRQ_50HZ || f == DAT_FRQ_20HZ)) {
            found = f;
        }
    }
    // The interval equals the source period: 20 ms for 50 Hz and 50 ms for 20 Hz. When nothing
    // matches, 20 Hz is used.
    if (found == DAT_FRQ_50HZ) {
        dat_frq_set_source(DAT_ID_RAW, DAT_FRQ_50HZ);
        dat_frq_send_interval(20);
    } else {
        dat_frq_set_source(DAT_ID_RAW, DAT_FRQ_20HZ);
        dat_frq_send_interval(50);
    }
}

bool faster_than_1hz(uint32_t f)
{
    // Under the code order, 50 Hz through 2 Hz pass, and 1 Hz and slower do not.
    return f >= DAT_FRQ_50HZ && f < DAT_FRQ_1HZ;
}

// Both dual-rate scans ignore ports above 16.
enum : uint32_t { DSM_DUAL_RATE_PORTS = 16 };
} // namespace

uint32_t dat_frq_source(uint32_t dat_id)
{
    return dat_id < DAT_ID_MAX ? s_dat_frq_table[dat_id][0] : 0;
}

uint32_t dat_frq_divisor(uint32_t dat_id, uint32_t frq)
{
    if (dat_id >= DAT_ID_MAX || frq >= DAT_FRQ_NUM) {
        return 0;
    }
    return s_dat_frq_table[dat_id][1 + frq];
}

void dat_frq_table_reset()
{
    for (uint32_t id = 0; id < DAT_ID_MAX; ++id) {
        fill_row(id, kInitialRows[id]);
    }
    s_raw_max_frq = 0;
}

void dat_frq_set_source(uint32_t dat_id, uint32_t src)
{
    // Only the periodic codes 50 Hz..60 min are accepted; any other code leaves the row unchanged.
    if (dat_id >= DAT_ID_MAX || src < DAT_FRQ_50HZ || src > DAT_FRQ_60M) {
        return;
    }
    // The row is built from its initial spec, not its current contents, so repeated calls do not
    // stack.
    const row_spec &init = kInitialRows[dat_id];
    row_spec s = {ROW_BAND,
                  static_cast<uint8_t>(src),
                  static_cast<uint8_t>(src),
                  static_cast<uint8_t>(src),
                  static_cast<uint8_t>(src),
                  init.kind == ROW_AUTO || init.with_auto};
    // Only band rows keep their slow limit; other rows support src alone. Example: raw set to 20
    // Hz gives a band of 20 Hz..1 min with a 20 Hz reference. 10 Hz then divides by 2, 1 Hz by 20,
    // and 50 Hz, now above the band, gets 0.
    if (init.kind == ROW_BAND) {
        // max on codes keeps the slower of the two. An NMEA row set to 1 min supports just 1 min,
        // since that is already slower than its 5 s limit.
        s.slow = std::max(init.slow, s.src);
    }
    fill_row(dat_id, s);
}

int dat_frq_send_interval(uint32_t ms)
{
    // The interval goes as its 4-byte value, with no action attached.
    if (manager_ask_command_send(VT_MOD_ID_GNSS, VT_ACT_ID_NONE, MNG_TO_GNSS_CMD_ID__SET_OUTPUT_INTERVAL, &ms,
                                 sizeof(ms)) != 0) {
        VT_LOG(VT_LOG_ERROR, "mng_to_gnss_ask_command_send interval( %d ) failure\n", static_cast<int>(ms));
        return -1;
    }
    return 0;
}

uint32_t mng_dat_raw_max_frq_get_ub380(uint32_t *holder_major, uint32_t *holder_minor)
{
    const dat_src_config_ops &cfg = dat_src_config();
    // Starting at 1 Hz and comparing with < takes only codes faster than 1 Hz and keeps the first
    // holder of the fastest one. Streams are scanned before ports, so a stream wins a tie.
    uint32_t best = DAT_FRQ_1HZ;
    uint32_t major = 0;
    uint32_t minor = 0;
    auto consider = [&](uint32_t f, uint32_t mod, uint32_t sub) {
        if (f >= DAT_FRQ_50HZ && f < best) {
            best = f;
            major = mod;
            minor = sub;
        }
    };
    for (uint32_t s = 1; s <= DAT_FILE_STREAM_MAX; ++s) {
        uint32_t f = 0;
        if (cfg.record_frq(s, &f) == 0) {
            consider(f, VT_MOD_ID_FILE, s);
        }
    }
    for (uint32_t p = 1; p <= DSM_DUAL_RATE_PORTS; ++p) {
        uint32_t f = 0;
        if (cfg.sub_frq(VT_MOD_ID_DSM, p, DAT_ID_RAW, &f) == 0) {
            consider(f, VT_MOD_ID_DSM, p);
        }
    }
    VT_LOG(VT_LOG_INFO, "CONVERT maxfrq[ %d ] modid[ %d ] submodid[ %d ]\n", static_cast<int>(best),
           static_cast<int>(major), static_cast<int>(minor));
    // The holders stay 0 when nothing faster than 1 Hz is stored.
    if (holder_major != nullptr) {
        *holder_major = major;
    }
    if (holder_minor != nullptr) {
        *holder_minor = minor;
    }
    // Every fast request maps to 10 Hz whatever its rate, so a stored 50 Hz still yields
    // DAT_FRQ_10HZ.
    return best < DAT_FRQ_1HZ ? DAT_FRQ_10HZ : DAT_FRQ_1HZ;
}

bool dat_raw_fast_wanted_except(uint32_t major, uint32_t minor)
{
    const dat_src_config_ops &cfg = dat_src_config();
    for (uint32_t s = 1; s <= DAT_FILE_STREAM_MAX; ++s) {
        uint32_t f = 0;
        // Skips only the exact (major, minor) pair; the same minor under another module is still
        // checked.
        if (!(major == VT_MOD_ID_FILE && minor == s) && cfg.record_frq(s, &f) == 0 && faster_than_1hz(f)) {
            return true;
        }
    }
    for (uint32_t p = 1; p <= DSM_DUAL_RATE_PORTS; ++p) {
        uint32_t f = 0;
        if (!(major == VT_MOD_ID_DSM && minor == p) && cfg.sub_frq(VT_MOD_ID_DSM, p, DAT_ID_RAW, &f) == 0 &&
            faster_than_1hz(f)) {
            return true;
        }
    }
    return false;
}

void dat_frq_set_raw_rate(uint32_t rate)
{
    // Stored before anything is sent, so it keeps the requested rate even if the interval command
    // fails.
    s_raw_max_frq = rate;
    // The default rates first set raw and the other listed rows to their defaults; the 10 Hz case
    // then overrides raw only.
    apply_rates(kDefaultProfile);
    if (rate == DAT_FRQ_10HZ) {
        dat_frq_set_source(DAT_ID_RAW, DAT_FRQ_10HZ);
        dat_frq_send_interval(100);
    } else {
        // Every rate other than DAT_FRQ_10HZ gets the default 1000 ms interval.
        dat_frq_send_interval(kDefaultProfile.interval_ms);
    }
}

void dat_frq_apply_board_profile()
{
    uint32_t platform = hw_desc_get_platform();
    uint32_t boards = hw_desc_get_gnss_board_num();
    const hw_gnss_board *b0 = hw_desc_get_gnss_board(0);
    // A missing board 0 reads as type 0.
    uint32_t type = b0 != nullptr ? b0->board_type : 0;
    // Platform 1 with no board or more than two boards, and any platform other than 1 or 2, leave
    // the table unchanged.
    if (platform == 1) {
        if (boards == 1 && type == HW_BOARD_BD970) {
            apply_raw_50_or_20();
        } else if (boards == 1 && type == HW_BOARD_UB380) {
            dat_frq_set_raw_rate(mng_dat_raw_max_frq_get_ub380());
        } else if (boards == 1 || boards == 2) {
            apply_profile(kDefaultProfile);
        }
        return;
    }
    if (platform == 2) {
        for (const platform2_row &r : kPlatform2Rows) {
            // type < 32 keeps bit() from shifting by 32 or more, which is undefined for a 32-bit
            // value. The board count is not checked on this platform.
            if (type < 32 && (r.types & bit(type)) != 0) {
                apply_profile(r.profile);
                return;
            }
        }
    }
}
