// System time: the board's `zda` sentence sets the clock (UTC) and the
// hardware clock. The board is asked again every 5 s until a sentence parses.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "action/dat_src_types.h"
#include "action/init_rows.h"
#include "action/init_steps.h"
#include "framework/vt_action_types.h"
#include "framework/vt_log.h"
#include "framework/vt_module_ids.h"
#include "sys/sys_cmd.h"

namespace
{
enum : uint32_t {
    GNSS_GET_DAT = 36,
    ZDA_ID_OFF = 4,
    ZDA_LEN_OFF = 8,
    ZDA_TEXT_OFF = 12,
    ZDA_TEXT_MAX = 256,
};

int build_ask(uint8_t *out, uint32_t *len, uint32_t *)
{
    const uint32_t id = DAT_ID_ZDA;
    std::memcpy(out, &id, 4);
    *len = 4;
    return 0;
}

// A date and time that exist: in range, and unchanged by a round trip
// through timegm (which moves 31 February to 2 March).
bool in_range(const init_zda_time &t)
{
    if (t.year < 1980 || t.year > 2099 || t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour < 0 ||
        t.hour > 23 || t.min < 0 || t.min > 59 || t.sec < 0 || t.sec > 59) {
        return false;
    }
    struct tm tm {
    };
    tm.tm_year = static_cast<int>(t.year) - 1900;
    tm.tm_mon = static_cast<int>(t.month) - 1;
    tm.tm_mday = static_cast<int>(t.day);
    tm.tm_hour = static_cast<int>(t.hour);
    tm.tm_min = static_cast<int>(t.min);
    tm.tm_sec = static_cast<int>(t.sec);
    if (timegm(&tm) == static_cast<time_t>(-1)) {
        return false;
    }
    return tm.tm_year == t.year - 1900 && tm.tm_mon == t.month - 1 && tm.tm_mday == t.day && tm.tm_hour == t.hour &&
           tm.tm_min == t.min && tm.tm_sec == t.sec;
}

// The clock first; the hardware clock only from a clock that was set. -1 when
// the clock was not set.
int set_clock(const init_zda_time &t)
{
    char when[32];
    snprintf(when, sizeof(when), "%04ld-%02ld-%02ld %02ld:%02ld:%02ld", t.year, t.month, t.day, t.hour, t.min, t.sec);
    if (sys_cmd_argv({"date", "-u", "-s", when}, {.out = "/dev/null", .err = "/dev/null"}) != 0) {
        VT_LOG(VT_LOG_ERROR, "date -s failure\n");
        return -1;
    }
    sys_cmd_shell("hwclock -w >/dev/null 2>&1");
    return 0;
}

// 1 when the answer carried a `zda` sentence that set the clock.
int check_zda(const uint8_t *dat, uint32_t len)
{
    if (init_answer_word(dat, len, ZDA_ID_OFF) != DAT_ID_ZDA) {
        VT_LOG(VT_LOG_ERROR, "pstGnssAswMngTimeData.dat_id != DAT_ID_ZDA\n");
        return 0;
    }
    uint32_t text_len = init_answer_word(dat, len, ZDA_LEN_OFF);
    uint32_t room = len > ZDA_TEXT_OFF ? len - ZDA_TEXT_OFF : 0;
    text_len = std::min({text_len, room, static_cast<uint32_t>(ZDA_TEXT_MAX)});
    char text[ZDA_TEXT_MAX + 1] = {};
    if (text_len > 0) {
        std::memcpy(text, dat + ZDA_TEXT_OFF, text_len);
    }
    init_zda_time t{};
    if (!init_parse_zda(text, &t)) {
        return 0;
    }
    VT_LOG(VT_LOG_INFO, "get time from gnss module: %04ld-%02ld-%02ld  %02ld:%02ld:%02ld\n", t.year, t.month, t.day,
           t.hour, t.min, t.sec);
    // A clock that could not be set is asked for again.
    return set_clock(t) == 0 ? 1 : 0;
}

void ask_again(vt_action *act, init_priv *p)
{
    init_action_send_stage(act, p->stage);
}

const init_stage kStages[] = {
    {VT_MOD_ID_GNSS, GNSS_GET_DAT, build_ask, 50, INIT_FAIL_WAIT, nullptr, nullptr, nullptr, check_zda, nullptr},
};
} // namespace

const init_row kInitTime = {
    .type = MNG_ACTION_TYPE__INIT_SYSTEM_TIME,
    .first_ticks = 50,
    .rearm_ticks = 50,
    .on_deadline = INIT_DEADLINE_FOREVER,
    .stages = kStages,
    .stage_count = 1,
    .on_rearm = ask_again,
    .failure_line = "mng init  system time failure\n",
};

bool init_parse_zda(const char *text, init_zda_time *t)
{
    if (text == nullptr || t == nullptr) {
        return false;
    }
    int n = sscanf(text, "$%*[^,],%2ld%2ld%2ld.%*[^,],%ld,%ld,%ld,%*s", &t->hour, &t->min, &t->sec, &t->day, &t->month,
                   &t->year);
    return n == 6 && in_range(*t);
}

int mng_init__time()
{
    return init_action_start(MNG_ACTION_TYPE__INIT_SYSTEM_TIME);
}
