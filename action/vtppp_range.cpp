/*
 * Averages the board's PPP position sentences. Each sentence that parses updates a running mean of
 * five values, and each minute of sample time stores that mean in a ring of N slots. Once more
 * than N minutes have passed, each further minute publishes the sentence rebuilt with the mean of
 * the ring. Sample times come from the hhmmsst sequence, and the minute boundary also works across
 * midnight. All state lives in the static s_ppp, which only the setter, the per-sample entry and
 * the reset change.
 */
#include "action/vtppp_range.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "action/dat_dispatch.h"
#include "framework/vt_log.h"

namespace
{
enum : uint32_t {
    VALUES = 5, // latitude, longitude, HDOP, altitude, geoid separation
    SAMPLE_CNT_WRAP = 10000,
    FIELD_LEN = 64,
    REST_LEN = 256,
};

struct vtppp_state {
    int32_t range;       // N
    double mean[VALUES]; // running mean of the current minute
    uint32_t mean_cnt;
    uint32_t minutes;                         // completed minutes since the window (re)started
    double ring[VTPPP_RANGE_MAX + 1][VALUES]; // slots 1..N minute means, slot 0 the window average
    int64_t minute_start;                     // ms of the day
    // Counts parsed sentences since the minute restarted; the value 1 marks the sample that opens
    // a minute.
    uint32_t sample_cnt;
    // Set by the first sample that falls on a whole second; until then every sample is ignored.
    bool started;
};
vtppp_state s_ppp = {1, {}, 0, 0, {}, 0, 0, false};

// hhmmsst (tenths of a second) to milliseconds of the day.
int64_t time_of_day_ms(uint32_t seq)
{
    // Worked: seq 1234567 is 12:34:56.7, which gives 12*3600000 + 34*60000 + 56*1000 + 7*100 =
    // 45296700 ms.
    int64_t t = seq % 10;
    int64_t s = seq / 10 % 100;
    int64_t m = seq / 1000 % 100;
    int64_t h = seq / 100000;
    return h * 3600000 + m * 60000 + s * 1000 + t * 100;
}

void clear_mean()
{
    std::fill(std::begin(s_ppp.mean), std::end(s_ppp.mean), 0.0);
    s_ppp.mean_cnt = 0;
}

// The sentence of a sample: the body after its length word, terminated.
void sentence_of(const dat_sample *s, char *out)
{
    uint32_t len = 0;
    std::memcpy(&len, s->body, sizeof(len));
    // The length word is clamped to DAT_PAYLOAD_MAX, so out needs DAT_PAYLOAD_MAX + 1 bytes for
    // the terminator.
    len = std::min<uint32_t>(len, DAT_PAYLOAD_MAX);
    std::memcpy(out, s->body + sizeof(len), len);
    out[len] = '\0';
}

// Rebuilds `text` with the window averages (ring slot 0) and publishes it.
void publish_window(const char *text, uint32_t minute_of_day)
{
    char talker[FIELD_LEN], utc[FIELD_LEN], ns[FIELD_LEN], ew[FIELD_LEN], quality[FIELD_LEN], sats[FIELD_LEN];
    char alt_unit[FIELD_LEN], sep_unit[FIELD_LEN], rest[REST_LEN];
    // Keeps the nine text fields and skips the five numbers that the averages replace; with fewer
    // than nine matches nothing is published.
    int n = sscanf(text, "%63[^,],%63[^,],%*f,%63[^,],%*f,%63[^,],%63[^,],%63[^,],%*f,%*f,%63[^,],%*f,%63[^,],%255s",
                   talker, utc, ns, ew, quality, sats, alt_unit, sep_unit, rest);
    if (n != 9) {
        VT_LOG(VT_LOG_ERROR, "vtppp sscanf err\n");
        return;
    }
    // Static, so the published sample outlives the call; each publish clears it and writes it
    // again.
    static dat_sample out;
    std::memset(&out, 0, sizeof(out));
    char *sentence = reinterpret_cast<char *>(out.body + sizeof(uint32_t));
    const double *avg = s_ppp.ring[0];
    int len = snprintf(sentence, DAT_PAYLOAD_MAX, "%s,%s,%.8f,%s,%.8f,%s,%s,%s,%.1f,%.3f,%s,%.3f,%s,%s\r\n", talker,
                       utc, avg[0], ns, avg[1], ew, quality, sats, avg[2], avg[3], alt_unit, avg[4], sep_unit, rest);
    // A negative snprintf result becomes 0, and a truncated one becomes DAT_PAYLOAD_MAX - 1, which
    // is what the buffer actually holds.
    auto ulen = static_cast<uint32_t>(std::clamp<int>(len, 0, DAT_PAYLOAD_MAX - 1));
    out.dat_id = DAT_ID_VTPPP;
    std::memcpy(out.body, &ulen, sizeof(ulen));
    out.seq = minute_of_day;
    VT_LOG(VT_LOG_INFO, "--vtppp:| %d | %d | %d | %s\n", static_cast<int>(s_ppp.minutes), static_cast<int>(s_ppp.range),
           static_cast<int>(minute_of_day), sentence);
    dispatch_dat(DAT_ID_VTPPP, &out);
}

void minute_completed(const char *text, int64_t now)
{
    uint32_t n = static_cast<uint32_t>(s_ppp.range);
    ++s_ppp.minutes;
    // Slots 1..N fill in order, then the index wraps and 0 maps to N. Worked, N = 5: minutes 1..5
    // use slots 1..5, minute 6 uses slot 1, and minute 10 gives 10 % 5 = 0, so slot 5.
    uint32_t slot = s_ppp.minutes <= n ? s_ppp.minutes : s_ppp.minutes % n;
    if (slot == 0) {
        slot = n;
    }
    std::copy(std::begin(s_ppp.mean), std::end(s_ppp.mean), s_ppp.ring[slot]);
    clear_mean();
    s_ppp.minute_start = now;
    // Nothing is published up to minute N; the first publish comes at minute N + 1.
    if (s_ppp.minutes <= n) {
        return;
    }
    for (uint32_t v = 0; v < VALUES; ++v) {
        double sum = 0;
        for (uint32_t i = 1; i <= n; ++i) {
            sum += s_ppp.ring[i][v];
        }
        s_ppp.ring[0][v] = sum / n;
    }
    publish_window(text, static_cast<uint32_t>(now / VTPPP_MINUTE_MS));
}
} // namespace

int vtppp_set_range(int32_t range)
{
    if (range < 1 || range > static_cast<int32_t>(VTPPP_RANGE_MAX)) {
        VT_LOG(VT_LOG_ERROR, "vtppp range(%d) not valid\n", static_cast<int>(range));
        return -1;
    }
    // Setting the current value again keeps the window; a new value clears the ring, the minute
    // count and the minute's mean.
    if (range != s_ppp.range) {
        s_ppp.range = range;
        s_ppp.minutes = 0;
        clear_mean();
        std::memset(s_ppp.ring, 0, sizeof(s_ppp.ring));
    }
    VT_LOG(VT_LOG_INFO, "vtppp set range:%d\n", static_cast<int>(range));
    return 0;
}

int32_t vtppp_get_range()
{
    return s_ppp.range;
}

int add_to_queue_to_get_average(const char *text)
{
    double v[VALUES] = {};
    int quality = 0;
    if (text == nullptr || sscanf(text, "%*[^,],%*f,%lf,%*[^,],%lf,%*[^,],%d,%*d,%lf,%lf,%*[^,],%lf,%*[^,],%*s", &v[0],
                                  &v[1], &quality, &v[2], &v[3], &v[4]) != 6) {
        VT_LOG(VT_LOG_ERROR, "--vtppp sscanf err return -1 %s\n", text != nullptr ? text : "");
        return -1;
    }
    // Incremental mean, where the new sample weighs 1/(n + 1). Worked: a mean of 10 after one
    // sample and a new value of 20 give (10*1 + 20)/2 = 15.
    double n = s_ppp.mean_cnt;
    for (uint32_t i = 0; i < VALUES; ++i) {
        s_ppp.mean[i] = (s_ppp.mean[i] * n + v[i]) / (n + 1);
    }
    ++s_ppp.mean_cnt;
    return 0;
}

int vtppp_set_calculate_and_dispatch(const dat_sample *sample)
{
    if (sample == nullptr) {
        return -1;
    }
    if (!s_ppp.started) {
        // Only a sample whose tenths digit is 0 starts the averager.
        if (sample->seq % 10 != 0) {
            return 0;
        }
        s_ppp.started = true;
        VT_LOG(VT_LOG_INFO, "--vtppp first time cnt [%d] flg [%d]\n", static_cast<int>(s_ppp.sample_cnt),
               static_cast<int>(s_ppp.started));
    }
    static char text[DAT_PAYLOAD_MAX + 1];
    sentence_of(sample, text);
    if (add_to_queue_to_get_average(text) != 0) {
        // The minute starts again with the next sentence that parses.
        s_ppp.minute_start = 0;
        s_ppp.sample_cnt = 0;
        clear_mean();
        return -1;
    }
    // Past 10000 the count drops to 2, not 1, so the wrap never restarts the minute.
    if (++s_ppp.sample_cnt > SAMPLE_CNT_WRAP) {
        s_ppp.sample_cnt = 2;
    }
    int64_t now = time_of_day_ms(sample->seq);
    if (s_ppp.sample_cnt == 1) {
        s_ppp.minute_start = now;
    }
    int64_t passed = now - s_ppp.minute_start;
    // Midnight wrap. Worked: start 86390000 (23:59:50) and now 50000 (00:00:50) give 50000 -
    // 86390000 + 86400000 = 60000, a full minute.
    if (passed < 0) {
        passed += VTPPP_DAY_MS;
    }
    // The sentence that completes a minute is already in the stored mean, and its text is the
    // template for the published sentence.
    if (passed >= VTPPP_MINUTE_MS) {
        minute_completed(text, now);
    }
    return 0;
}

void vtppp_reset()
{
    // Also clears started, so the next sample must again fall on a whole second.
    s_ppp = {1, {}, 0, 0, {}, 0, 0, false};
}
