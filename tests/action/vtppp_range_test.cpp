// PPP range: minute means, the N-minute window, the rebuilt sentence, the
// minute-of-day numbering and the restarts.
#include "tests/action/dat_fixture.h"

#include <functional>

namespace
{
using Flags = std::vector<uint32_t>;

// A GGA-style sentence with these values.
std::string sentence(int t, double lat, double lon = 12118.0, double hdop = 0.9, double alt = 45.123,
                     double sep = 10.456)
{
    // Folds any t, negative included, into 0..86399 before formatting; t = -60 gives (-60 + 86400)
    // % 86400 = 86340, printed as 235900.00.
    char utc[16];
    int s = ((t % 86400) + 86400) % 86400;
    snprintf(utc, sizeof(utc), "%02d%02d%02d.00", s / 3600, s / 60 % 60, s % 60);
    char out[256];
    // Latitude and longitude get eight decimals, hdop one, altitude and separation three, so the
    // expected texts below carry exactly these widths.
    snprintf(out, sizeof(out), "$GPGGA,%s,%.8f,N,%.8f,E,4,12,%.1f,%.3f,M,%.3f,M,1.0,0000*5A", utc, lat, lon, hdop, alt,
             sep);
    return out;
}

// Sequence field hhmmsst of a second of the day.
uint32_t seq_of(int t, int tenths = 0)
{
    int s = ((t % 86400) + 86400) % 86400;
    // Packs hhmmss and a tenths digit; 10:06:00 with tenths 0 gives (100000 + 600 + 0) * 10 =
    // 1006000.
    return static_cast<uint32_t>(((s / 3600) * 10000 + (s / 60 % 60) * 100 + s % 60) * 10 + tenths);
}

// 36000 s, that is 10:00:00.
constexpr int T10H = 10 * 3600;

class Vtppp : public DatTest
{
  protected:
    // A packet the drain returned, paired with the second whose sample produced it.
    struct Got {
        int t;
        Pkt pkt;
        std::string text() const
        {
            // The word at DAT_DSM_FLAGS holds the source id (checked in the first test) and the
            // next one the text length, so the text begins 4 * DAT_DSM_FLAGS + 8 bytes in, after
            // those two 32-bit words.
            uint32_t len = pkt.word(DAT_DSM_FLAGS + 1);
            size_t off = 4 * DAT_DSM_FLAGS + 8;
            return std::string(pkt.data.begin() + off, pkt.data.begin() + off + len);
        }
    };
    // One sample per second from `from` to `to` (seconds of day); the packets dsm got.
    std::vector<Got> run(int from, int to, const std::function<std::string(int)> &text)
    {
        std::vector<Got> out;
        // Both ends are included, one sample per second.
        for (int t = from; t <= to; ++t) {
            dat_sample s = make_text_sample(DAT_ID_VTPPP, seq_of(t), text(t));
            dat_publish_sample(&s);
            // Draining after every sample tags each packet with the second that made it.
            for (Pkt &p : drain(2)) {
                out.push_back({t, std::move(p)});
            }
        }
        return out;
    }
};

TEST_F(Vtppp, WithFiveMinutesTheFirstSentenceFollowsTheSixthMinute)
{
    ASSERT_EQ(vtppp_set_range(5), 0);
    EXPECT_TRUE(log.contains("vtppp set range:5"));
    ASSERT_EQ(reg(DAT_ID_VTPPP, 2, 1, DAT_FRQ_1M), 0);
    drain_all();
    // Every sample of minute i (the minute it completes) carries latitude 3106 + i.
    auto minute = [](int t) { return t == T10H ? 1 : (t - T10H + 59) / 60; };
    auto got = run(T10H, T10H + 7 * 60, [&](int t) { return sentence(t, 3106.0 + minute(t)); });
    // Minute 1 is never averaged, so with range 5 the first packet needs minutes 2..6, whose
    // latitudes 3108..3112 have mean 3110; minutes 3..7 give 3111.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].t, T10H + 6 * 60);
    EXPECT_EQ(got[1].t, T10H + 7 * 60);
    EXPECT_EQ(got[0].pkt.cmd, MNG_TO_DSM_CMD_ID__PUBLISH_DAT);
    EXPECT_EQ(got[0].pkt.flags(DAT_DSM_FLAGS), (Flags{1}));
    EXPECT_EQ(got[0].pkt.word(DAT_DSM_FLAGS), DAT_ID_VTPPP);
    // Minutes 2..6, then 3..7.
    EXPECT_EQ(got[0].text(), "$GPGGA,100600.00,3110.00000000,N,12118.00000000,E,4,12,0.9,45.123,M,10.456,M,1.0,"
                             "0000*5A\r\n");
    EXPECT_EQ(got[1].text(), "$GPGGA,100700.00,3111.00000000,N,12118.00000000,E,4,12,0.9,45.123,M,10.456,M,1.0,"
                             "0000*5A\r\n");
    EXPECT_TRUE(log.contains("--vtppp:| 6 | 5 | 606 | $GPGGA,100600.00,3110.00000000"));
}

TEST_F(Vtppp, TheMinuteOfTheDayNumbersTheSentencesAcrossMidnight)
{
    ASSERT_EQ(vtppp_set_range(1), 0);
    ASSERT_EQ(reg(DAT_ID_VTPPP, 2, 1, DAT_FRQ_1M), 0);
    ASSERT_EQ(reg(DAT_ID_VTPPP, 2, 2, DAT_FRQ_2M), 0);
    ASSERT_EQ(reg(DAT_ID_VTPPP, 4, 3, DAT_FRQ_5M), 0);
    drain_all();
    // 86280 s; the run ends at 00:03:00 of the next day.
    const int t0 = 86400 - 120; // 23:58:00
    auto got = run(t0, t0 + 5 * 60, [](int t) { return sentence(t, 3106.0); });
    // Completions at 23:59 (first minute), 00:00, 00:01, 00:02, 00:03.
    ASSERT_EQ(got.size(), 4u);
    // Minute-of-day numbering restarts at 0 after midnight, so the 2-minute stream (flag 2) is due
    // at minutes 0 and 2, while the 1-minute stream (flag 1) is due at every minute.
    const std::vector<std::pair<int, Flags>> want = {
        {t0 + 120, {1, 2}}, {t0 + 180, {1}}, {t0 + 240, {1, 2}}, {t0 + 300, {1}}};
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].t, want[i].first);
        EXPECT_EQ(got[i].pkt.flags(DAT_DSM_FLAGS), want[i].second);
    }
    // Of these minutes only minute 0 is due for the 5-minute record stream.
    auto file = drain(4);
    ASSERT_EQ(file.size(), 1u);
    EXPECT_EQ(file[0].flags(DAT_FILE_FLAGS), (Flags{3}));
}

TEST_F(Vtppp, TheWindowStartsOnAWholeSecond)
{
    ASSERT_EQ(vtppp_set_range(1), 0);
    ASSERT_EQ(reg(DAT_ID_VTPPP, 2, 1, DAT_FRQ_1M), 0);
    drain_all();
    // Tenths 3 and 6 give sequences 1000003 and 1000006, which must not open the window.
    for (int tenths : {3, 6}) {
        dat_sample s = make_text_sample(DAT_ID_VTPPP, seq_of(T10H, tenths), sentence(T10H, 3106.0));
        dat_publish_sample(&s);
    }
    EXPECT_FALSE(log.contains("--vtppp first time"));
    // With the window opened at 10:00:30, the minute ending 10:01:30 is dropped and the next,
    // ending 10:02:30, is published.
    auto got = run(T10H + 30, T10H + 30 + 2 * 60, [](int t) { return sentence(t, 3106.0); });
    EXPECT_TRUE(log.contains("--vtppp first time cnt [0] flg [1]"));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].t, T10H + 30 + 120);
}

TEST_F(Vtppp, AnUnparsableSentenceRestartsTheMinute)
{
    ASSERT_EQ(vtppp_set_range(1), 0);
    ASSERT_EQ(reg(DAT_ID_VTPPP, 2, 1, DAT_FRQ_1M), 0);
    drain_all();
    // Minute 1 completes at 10:01:00; minute 2 is broken at 10:01:21.
    const int bad = T10H + 81;
    auto got = run(T10H, T10H + 3 * 60,
                   [&](int t) { return t == bad ? std::string("garbage") : sentence(t, t < bad ? 1000.0 : 2000.0); });
    EXPECT_TRUE(log.contains("--vtppp sscanf err return -1 garbage"));
    ASSERT_FALSE(got.empty());
    // Restarted at 10:01:22: minute 2 completes at 10:02:22 with only the later sentences.
    EXPECT_EQ(got[0].t, bad + 1 + 60);
    // A mean of exactly 2000 shows that none of the 1000-latitude samples of the broken minute
    // were kept.
    EXPECT_NE(got[0].text().find(",2000.00000000,N,"), std::string::npos) << got[0].text();
}

TEST_F(Vtppp, RangeIsOneToSixtyAndANewValueRestartsTheWindow)
{
    for (int32_t bad : {0, 61, -1, 100}) {
        // Out-of-range values fail and leave the range at 1, as the next check shows.
        EXPECT_EQ(vtppp_set_range(bad), -1);
    }
    EXPECT_EQ(vtppp_get_range(), 1);
    EXPECT_EQ(vtppp_set_range(60), 0);
    ASSERT_EQ(vtppp_set_range(2), 0);
    ASSERT_EQ(reg(DAT_ID_VTPPP, 2, 1, DAT_FRQ_1M), 0);
    drain_all();
    auto text = [](int t) { return sentence(t, 3106.0); };
    // With range 2 only the minute ending 10:01:00 completes by 10:01:30, which is too few.
    EXPECT_TRUE(run(T10H, T10H + 90, text).empty()); // one minute completed
    ASSERT_EQ(vtppp_set_range(3), 0);
    ASSERT_EQ(vtppp_set_range(3), 0); // the same value changes nothing
    auto got = run(T10H + 91, T10H + 6 * 60, text);
    ASSERT_FALSE(got.empty());
    // After the change, completions at 10:02, 10:03, 10:04 and 10:05 are needed: one dropped, then
    // three for range 3.
    EXPECT_EQ(got[0].t, T10H + 5 * 60); // four more completed minutes
}

TEST_F(Vtppp, ASentenceTooLongToRebuildIsNotPublished)
{
    ASSERT_EQ(vtppp_set_range(1), 0);
    ASSERT_EQ(reg(DAT_ID_VTPPP, 2, 1, DAT_FRQ_1M), 0);
    drain_all();
    // A 103-character talker field ahead of the usual fields; the sentence parses as far as the
    // scan but is not published.
    const std::string talker = "$GP" + std::string(100, 'G');
    auto got = run(T10H, T10H + 2 * 60, [&](int t) {
        std::string s = sentence(t, 3106.0);
        return talker + s.substr(s.find(','));
    });
    EXPECT_TRUE(got.empty());
    EXPECT_TRUE(log.contains("vtppp sscanf err"));
}

TEST_F(Vtppp, TheMinuteMeanOfAlternatingSentences)
{
    // A sentence with too few fields and a null pointer are both rejected with -1.
    EXPECT_EQ(add_to_queue_to_get_average("$GPGGA,1,2,N"), -1);
    EXPECT_EQ(add_to_queue_to_get_average(nullptr), -1);
    ASSERT_EQ(reg(DAT_ID_VTPPP, 2, 1, DAT_FRQ_1M), 0);
    drain_all();
    // Even seconds carry 3100 and odd ones 3101; hdop 0.8 must reappear in the rebuilt text.
    auto got = run(T10H, T10H + 120, [](int t) { return sentence(t, t % 2 == 0 ? 3100.0 : 3101.0, 12118.0, 0.8); });
    ASSERT_EQ(got.size(), 1u);
    // Minute 2: 10:01:01..10:02:00, thirty of each value.
    EXPECT_NE(got[0].text().find(",3100.50000000,N,12118.00000000,E,4,12,0.8,"), std::string::npos) << got[0].text();
}
} // namespace
