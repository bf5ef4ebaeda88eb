// The data source manager: frequency table and board profiles, start-up
// requests, registration rules, the requester list and pool, unregistering,
// and the dual-rate `raw` board.
#include "tests/action/dat_fixture.h"

#include "framework/vt_action.h"

namespace
{
using Subs = std::vector<std::pair<uint32_t, uint32_t>>;

class Registry : public DatTest
{
};

// Divisors of the initial table (the board of the fixture keeps it).
TEST_F(Registry, InitialTableFollowsThePeriodRule)
{
    // A divisor of 0 marks a pair the table does not offer; any other value is the number of
    // producer ticks per delivery at that frequency.
    struct Row {
        uint32_t dat, frq, divisor;
    };
    // Worked numbers: raw comes at 50 Hz, so 10 Hz gives 50/10 = 5, 2 Hz gives 25 and one minute
    // gives 50*60 = 3000. gga comes at 10 Hz, so 5 Hz gives 2 and 5 s gives 50. Ids 57 and
    // 66-range values and frequency 40 fall outside the table and get 0.
    const Row rows[] = {
        {DAT_ID_RAW, DAT_FRQ_50HZ, 1},
        {DAT_ID_RAW, DAT_FRQ_20HZ, 0},
        {DAT_ID_RAW, DAT_FRQ_10HZ, 5},
        {DAT_ID_RAW, DAT_FRQ_2HZ, 25},
        {DAT_ID_RAW, DAT_FRQ_1M, 3000},
        {DAT_ID_RAW, DAT_FRQ_2M, 0},
        {DAT_ID_RTCMV3, DAT_FRQ_1M, 60},
        {DAT_ID_RTCMV3, DAT_FRQ_2HZ, 0},
        {DAT_ID_GGA, DAT_FRQ_5HZ, 2},
        {DAT_ID_GGA, DAT_FRQ_5S, 50},
        {DAT_ID_GGA, DAT_FRQ_10S, 0},
        {DAT_ID_GGA, DAT_FRQ_20HZ, 0},
        {DAT_ID_BLH, DAT_FRQ_10S, 1},
        {DAT_ID_BLH, DAT_FRQ_15S, 0},
        {DAT_ID_DOP, DAT_FRQ_5S, 1},
        {DAT_ID_POSINFO, DAT_FRQ_10HZ, 1},
        {DAT_ID_POSINFO, DAT_FRQ_60M, 3600},
        {DAT_ID_VTPPP, DAT_FRQ_30M, 30},
        {DAT_ID_VTPPP, DAT_FRQ_30S, 0},
        {DAT_ID_EPH, DAT_FRQ_AUTO, 1},
        {DAT_ID_EPH, DAT_FRQ_1HZ, 0},
        {DAT_ID_GNS, DAT_FRQ_1HZ, 1},
        {DAT_ID_GNS, DAT_FRQ_2S, 0},
        {59, DAT_FRQ_5M, 1},
        {60, DAT_FRQ_10HZ, 1},
        {DAT_ID_VOLT, DAT_FRQ_OFF, 1},
        {DAT_ID_VOLT, DAT_FRQ_1HZ, 0},
        {DAT_ID_GGA, DAT_FRQ_OFF, 1},
        {DAT_ID_AUTO_DIFF, DAT_FRQ_OFF, 0},
        {57, DAT_FRQ_OFF, 0},
        {DAT_ID_GGA, 40, 0},
    };
    for (const Row &r : rows) {
        // The message names the failing row, because one loop covers every pair.
        EXPECT_EQ(dat_frq_divisor(r.dat, r.frq), r.divisor) << "dat " << r.dat << " frq " << r.frq;
    }
    // dat_frq_source returns a row's producer rate; 0, as for blh, means the row has none of its
    // own.
    EXPECT_EQ(dat_frq_source(DAT_ID_RAW), DAT_FRQ_50HZ);
    EXPECT_EQ(dat_frq_source(DAT_ID_BLH), 0u);
    EXPECT_EQ(dat_frq_source(60), DAT_FRQ_1HZ);
    EXPECT_EQ(dat_frq_source(DAT_ID_EPH), DAT_FRQ_AUTO);
}

// Start-up: the publish action, the fixed subscriptions on it, and blh by board type.
TEST_F(Registry, StartUpAsksTheFixedStreamsOnThePublishAction)
{
    // Platform 2 with SET_UB370 keeps the fixture's table, so blh is asked at 5 Hz below.
    start(2, SET_UB370);
    uint32_t pub = dat_src_publish_action_id();
    vt_action *act = nullptr;
    ASSERT_EQ(vt_action_get(pub, &act), 0);
    EXPECT_EQ(act->type, MNG_ACTION_TYPE__PUBLISH_DAT);

    // The checks below show that drain(2) holds the dsm subscriptions and drain(3) the misc ones,
    // each in the order start-up sent them.
    auto dsm = drain(2);
    ASSERT_EQ(dsm.size(), 3u);
    auto misc = drain(3);
    ASSERT_EQ(misc.size(), 2u);
    // rtk, wifi and bt go to dsm; gsm and radio go to misc. Every one is asked at auto on the
    // publish action.
    const std::vector<std::pair<const Pkt *, uint32_t>> expect = {{&dsm[0], DAT_ID_RTK},
                                                                  {&dsm[1], DAT_ID_WIFI},
                                                                  {&dsm[2], DAT_ID_BT},
                                                                  {&misc[0], DAT_ID_GSM},
                                                                  {&misc[1], DAT_ID_RADIO}};
    for (const auto &[p, id] : expect) {
        EXPECT_EQ(p->type, VT_CMD_TYPE_ASK);
        EXPECT_EQ(p->act, pub);
        EXPECT_EQ(p->cmd, p == &misc[0] || p == &misc[1] ? MNG_TO_MISC_CMD_ID__SUB_DAT : MNG_TO_DSM_CMD_ID__SUB_DAT);
        // Twelve bytes are three 32-bit words: the data id, the frequency and a zero third word.
        EXPECT_EQ(p->len, 12u);
        EXPECT_EQ(p->word(0), id);
        EXPECT_EQ(p->word(1), DAT_FRQ_AUTO);
        EXPECT_EQ(p->word(2), 0u);
    }
    // blh is the only packet start-up sends to gnss on this profile, and its rate depends on the
    // board type.
    auto gnss = drain(1);
    ASSERT_EQ(gnss.size(), 1u);
    EXPECT_EQ(gnss[0].cmd, MNG_TO_GNSS_CMD_ID__SUB_DAT);
    EXPECT_EQ(gnss[0].act, pub);
    EXPECT_EQ(gnss[0].word(0), DAT_ID_BLH);
    EXPECT_EQ(gnss[0].word(1), DAT_FRQ_5HZ);

    // A second start-up does nothing.
    EXPECT_EQ(dat_src_manger_init(), 0);
    // A repeated init returns 0, keeps the same publish action and sends nothing more.
    EXPECT_EQ(dat_src_publish_action_id(), pub);
    EXPECT_TRUE(drain(1).empty());
}

// Every board profile: the rows it moves, the interval it sends, the blh rate.
TEST_F(Registry, BoardProfiles)
{
    struct Row {
        uint32_t platform, set;
        // A profile either sends exactly one interval packet or none. In the rows here the
        // interval is 1000 divided by the raw rate in hertz, so 1 Hz gives 1000 and 20 Hz gives
        // 50.
        uint32_t interval; // 0: none sent
        uint32_t blh;
        std::vector<std::pair<uint32_t, uint32_t>> sources;
        // Each triple is data id, requested frequency and expected divisor after the profile is
        // applied.
        std::vector<std::tuple<uint32_t, uint32_t, uint32_t>> divisors;
    };
    // Worked row: platform 1 with SET_BD970 moves raw to 20 Hz. That gives 10 Hz divisor 2 and one
    // minute 20*60 = 1200, while 50 Hz, faster than the source, gives 0.
    const Row rows[] = {
        {1,
         SET_UB370,
         1000,
         DAT_FRQ_5HZ,
         {{DAT_ID_RAW, DAT_FRQ_1HZ},
          {DAT_ID_GGA, DAT_FRQ_1HZ},
          {DAT_ID_ZDA, DAT_FRQ_1HZ},
          {DAT_ID_VTPPP, DAT_FRQ_1M},
          {DAT_ID_GLL, DAT_FRQ_10HZ}},
         {{DAT_ID_RAW, DAT_FRQ_1M, 60},
          {DAT_ID_RAW, DAT_FRQ_2HZ, 0},
          {DAT_ID_GGA, DAT_FRQ_5S, 5},
          {DAT_ID_GGA, DAT_FRQ_5HZ, 0}}},
        {1, SET_TWO_BOARDS, 1000, DAT_FRQ_5HZ, {{DAT_ID_RAW, DAT_FRQ_1HZ}, {DAT_ID_GSV, DAT_FRQ_1HZ}}, {}},
        {1, SET_UB380, 1000, DAT_FRQ_5HZ, {{DAT_ID_RAW, DAT_FRQ_1HZ}, {DAT_ID_GGA, DAT_FRQ_1HZ}}, {}},
        {1,
         SET_BD970,
         50,
         DAT_FRQ_10HZ,
         {{DAT_ID_RAW, DAT_FRQ_20HZ}, {DAT_ID_GGA, DAT_FRQ_10HZ}},
         {{DAT_ID_RAW, DAT_FRQ_50HZ, 0}, {DAT_ID_RAW, DAT_FRQ_10HZ, 2}, {DAT_ID_RAW, DAT_FRQ_1M, 1200}}},
        {2, SET_BD930, 50, DAT_FRQ_10HZ, {{DAT_ID_RAW, DAT_FRQ_20HZ}, {DAT_ID_VTPPP, DAT_FRQ_1M}}, {}},
        {2,
         SET_OEM628,
         0,
         DAT_FRQ_5HZ,
         {{DAT_ID_RAW, DAT_FRQ_5HZ}, {DAT_ID_GGA, DAT_FRQ_5HZ}, {DAT_ID_GRS, DAT_FRQ_5HZ}, {DAT_ID_VTPPP, DAT_FRQ_1M}},
         {{DAT_ID_GGA, DAT_FRQ_1HZ, 5}, {DAT_ID_GGA, DAT_FRQ_10HZ, 0}, {DAT_ID_GRS, DAT_FRQ_5S, 25}}},
        {2,
         SET_VT370,
         0,
         DAT_FRQ_1HZ,
         {{DAT_ID_RAW, DAT_FRQ_1HZ}, {DAT_ID_RAW2, DAT_FRQ_1HZ}, {DAT_ID_EPH, DAT_FRQ_1M}, {DAT_ID_GRS, DAT_FRQ_1HZ}},
         {{DAT_ID_EPH, DAT_FRQ_AUTO, 1}, {DAT_ID_EPH, DAT_FRQ_1M, 1}}},
        {2,
         SET_P307,
         0,
         DAT_FRQ_5HZ,
         {{DAT_ID_GSA, DAT_FRQ_1HZ}, {DAT_ID_RAW, DAT_FRQ_5HZ}, {DAT_ID_GNS, DAT_FRQ_5HZ}, {DAT_ID_GGA, DAT_FRQ_5HZ}},
         {{DAT_ID_GNS, DAT_FRQ_1HZ, 5}}},
        {2, SET_UB370, 0, DAT_FRQ_5HZ, {{DAT_ID_RAW, DAT_FRQ_50HZ}, {DAT_ID_VTPPP, DAT_FRQ_1M}}, {}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE("platform " + std::to_string(r.platform) + " set " + std::to_string(r.set));
        // Each row starts up again and reads only the gnss packets that this start-up sends.
        start(r.platform, r.set);
        std::vector<uint32_t> intervals, blh;
        for (const Pkt &p : drain(1)) {
            if (p.cmd == MNG_TO_GNSS_CMD_ID__SET_OUTPUT_INTERVAL) {
                // Interval packets carry no action and a single 4-byte word.
                EXPECT_EQ(p.act, VT_ACT_ID_NONE);
                EXPECT_EQ(p.len, 4u);
                intervals.push_back(p.word(0));
            } else if (p.cmd == MNG_TO_GNSS_CMD_ID__SUB_DAT && p.word(0) == DAT_ID_BLH) {
                blh.push_back(p.word(1));
            }
        }
        // Platform 2 rows expect no interval packet at all, not an interval of 0.
        EXPECT_EQ(intervals, r.interval == 0 ? std::vector<uint32_t>{} : std::vector<uint32_t>{r.interval});
        // Every profile subscribes blh exactly once, at the rate given in its row.
        EXPECT_EQ(blh, std::vector<uint32_t>{r.blh});
        for (const auto &[id, src] : r.sources) {
            EXPECT_EQ(dat_frq_source(id), src) << "dat " << id;
        }
        for (const auto &[id, f, d] : r.divisors) {
            EXPECT_EQ(dat_frq_divisor(id, f), d) << "dat " << id << " frq " << f;
        }
    }
}

// Board type 4: the first stored raw at 50 or 20 Hz, record streams before ports.
TEST_F(Registry, BoardType4RawRateFromTheFirstStoredFastRaw)
{
    // A stored port subscription of raw at 50 Hz, keyed by module 2, port 3 and data id.
    FakeStore::get().sub[{2, 3, DAT_ID_RAW}] = DAT_FRQ_50HZ;
    start(1, SET_BD970);
    // The fast stored raw makes the board run raw at 50 Hz, and the interval follows as 1000/50 =
    // 20.
    EXPECT_EQ(dat_frq_source(DAT_ID_RAW), DAT_FRQ_50HZ);
    auto iv = drain_cmd(1, MNG_TO_GNSS_CMD_ID__SET_OUTPUT_INTERVAL);
    ASSERT_EQ(iv.size(), 1u);
    EXPECT_EQ(iv[0].word(0), 20u);

    // Record stream 2 now stores 20 Hz while the port still stores 50 Hz. Record streams are
    // checked first, so 20 Hz wins and the interval becomes 50.
    FakeStore::get().record[2] = DAT_FRQ_20HZ;
    start(1, SET_BD970);
    EXPECT_EQ(dat_frq_source(DAT_ID_RAW), DAT_FRQ_20HZ);
    iv = drain_cmd(1, MNG_TO_GNSS_CMD_ID__SET_OUTPUT_INTERVAL);
    ASSERT_EQ(iv.size(), 1u);
    EXPECT_EQ(iv[0].word(0), 50u);
}

TEST_F(Registry, Raw2IsSlowedToTheNextSupportedFrequencyOrRefused)
{
    // Only raw2 is slowed. A requested 2 Hz drops to the next supported 1 Hz, and the request is
    // stored and subscribed at 1 Hz with a count of 1.
    EXPECT_EQ(reg(DAT_ID_RAW2, 2, 1, DAT_FRQ_2HZ), 0);
    ASSERT_NE(req(DAT_ID_RAW2, 2, 1), nullptr);
    EXPECT_EQ(req(DAT_ID_RAW2, 2, 1)->m_dat_config.frq, DAT_FRQ_1HZ);
    EXPECT_EQ(req(DAT_ID_RAW2, 2, 1)->m_cnt, 1u);
    EXPECT_TRUE(log.contains("raw2 frq 8 reduce to 9"));
    EXPECT_EQ(gnss_subs(), (Subs{{DAT_ID_RAW2, DAT_FRQ_1HZ}}));

    // Two minutes has no slower supported step, so registration fails, no record is kept and
    // nothing reaches gnss.
    EXPECT_EQ(reg(DAT_ID_RAW2, 2, 2, DAT_FRQ_2M), -1);
    EXPECT_TRUE(log.contains("uDatId(24) not support frq set to (16)"));
    EXPECT_EQ(req(DAT_ID_RAW2, 2, 2), nullptr);
    EXPECT_TRUE(gnss_subs().empty());
    // Other ids are never slowed.
    EXPECT_EQ(reg(DAT_ID_RAW, 2, 2, DAT_FRQ_20HZ), -1);
    EXPECT_TRUE(log.contains("uDatId(11) not support frq set to (5)"));
}

TEST_F(Registry, InvalidIdsAndRequestersAreRefused)
{
    struct Row {
        uint32_t dat, major, minor;
        const char *line;
    };
    // Ids 0 and 66 are out of range. Major ids 0 and 7 and minor id 100 are refused as requesters.
    const Row rows[] = {
        {0, 2, 1, "uDatId(0) not valid"},
        {66, 2, 1, "uDatId(66) not valid"},
        {DAT_ID_GGA, 0, 1, "uMajorId(0) uMinorId(1) not valid"},
        {DAT_ID_GGA, 7, 1, "uMajorId(7) uMinorId(1) not valid"},
        {DAT_ID_GGA, 2, 100, "uMajorId(2) uMinorId(100) not valid"},
    };
    for (const Row &r : rows) {
        EXPECT_EQ(reg(r.dat, r.major, r.minor, DAT_FRQ_1HZ), -1);
        EXPECT_TRUE(log.contains(r.line)) << r.line;
    }
    // Unregistering an out-of-range id fails before any packet is sent.
    EXPECT_EQ(unreg_dat_requester(70, 2, 1), -1);
    EXPECT_TRUE(drain(1).empty());
}

TEST_F(Registry, OffForAnUnknownRequesterSucceedsSilently)
{
    // Switching off a requester that was never registered returns 0, and so does unregistering it.
    // Neither sends anything.
    EXPECT_EQ(reg(DAT_ID_GGA, 2, 5, DAT_FRQ_OFF), 0);
    EXPECT_EQ(unreg_dat_requester(DAT_ID_GGA, 2, 5), 0);
    EXPECT_TRUE(drain(1).empty());
}

TEST_F(Registry, TheLastRequesterSwitchesItsStreamOffExceptRaw)
{
    ASSERT_EQ(reg(DAT_ID_RAW, 2, 1, DAT_FRQ_1HZ), 0);
    ASSERT_EQ(reg(DAT_ID_RAW, 4, 1, DAT_FRQ_1HZ), 0);
    ASSERT_EQ(reg(DAT_ID_GGA, 2, 1, DAT_FRQ_1HZ), 0);
    ASSERT_EQ(reg(DAT_ID_GGA, 2, 2, DAT_FRQ_1HZ), 0);
    // The producer is asked at the row's source rate, not the requester's 1 Hz: raw at 50 Hz and
    // gga at 10 Hz. Every registration sends its own packet.
    EXPECT_EQ(gnss_subs(), (Subs{{DAT_ID_RAW, DAT_FRQ_50HZ},
                                 {DAT_ID_RAW, DAT_FRQ_50HZ},
                                 {DAT_ID_GGA, DAT_FRQ_10HZ},
                                 {DAT_ID_GGA, DAT_FRQ_10HZ}}));

    EXPECT_EQ(unreg_dat_requester(DAT_ID_RAW, 2, 1), 0);
    // Registering at off unregisters. Raw's list empties, yet no off packet is sent, because raw
    // is never switched off.
    EXPECT_EQ(reg(DAT_ID_RAW, 4, 1, DAT_FRQ_OFF), 0);
    EXPECT_EQ(list_of(DAT_ID_RAW), Subs{});
    EXPECT_TRUE(gnss_subs().empty());

    EXPECT_EQ(unreg_dat_requester(DAT_ID_GGA, 2, 1), 0);
    // A requester remains, so gga stays on and nothing is sent.
    EXPECT_TRUE(gnss_subs().empty()); // one left
    // The last gga requester leaving produces exactly one off packet to gnss.
    EXPECT_EQ(reg(DAT_ID_GGA, 2, 2, DAT_FRQ_OFF), 0);
    auto off = drain(1);
    ASSERT_EQ(off.size(), 1u);
    EXPECT_EQ(off[0].cmd, MNG_TO_GNSS_CMD_ID__SUB_DAT);
    EXPECT_EQ(off[0].word(0), DAT_ID_GGA);
    EXPECT_EQ(off[0].word(1), DAT_FRQ_OFF);

    // The dsm-owned streams go to dsm.
    ASSERT_EQ(reg(DAT_ID_RTK, 2, 17, DAT_FRQ_AUTO), 0);
    ASSERT_EQ(unreg_dat_requester(DAT_ID_RTK, 2, 17), 0);
    auto dsm = drain_cmd(2, MNG_TO_DSM_CMD_ID__SUB_DAT);
    ASSERT_EQ(dsm.size(), 2u);
    EXPECT_EQ(dsm[1].word(0), DAT_ID_RTK);
    EXPECT_EQ(dsm[1].word(1), DAT_FRQ_OFF);
}

TEST_F(Registry, TheSameRegistrationTwiceLogsExistedAndStillTellsTheProducer)
{
    ASSERT_EQ(reg(DAT_ID_GGA, 2, 3, DAT_FRQ_1HZ, 7), 0);
    EXPECT_FALSE(log.contains("existed"));
    // A repeat of the identical registration only logs that it existed. It still resends the
    // subscription and adds no second list entry.
    ASSERT_EQ(reg(DAT_ID_GGA, 2, 3, DAT_FRQ_1HZ, 7), 0);
    EXPECT_TRUE(log.contains("Data requester uMajorId(2) uMinorId(3) uDatId(13) stDatConfig(9) existed"));
    EXPECT_EQ(gnss_subs(), (Subs{{DAT_ID_GGA, DAT_FRQ_10HZ}, {DAT_ID_GGA, DAT_FRQ_10HZ}}));
    EXPECT_EQ(list_of(DAT_ID_GGA), (Subs{{2, 3}}));

    // Another frequency rewrites the record in place.
    ASSERT_EQ(reg(DAT_ID_GGA, 2, 3, DAT_FRQ_2S, 9), 0);
    DAT_REQ_STRUCT *r = req(DAT_ID_GGA, 2, 3);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->m_dat_config.frq, DAT_FRQ_2S);
    EXPECT_EQ(r->m_dat_config.param, 9u);
    EXPECT_EQ(r->m_cnt, 20u);
    EXPECT_EQ(list_of(DAT_ID_GGA), (Subs{{2, 3}}));
}

TEST_F(Registry, ProducerRatesOfFollowingRows)
{
    // vtppp comes at gga's rate, vrc at raw's, a row without a source rate at the requester's.
    ASSERT_EQ(reg(DAT_ID_VTPPP, 2, 1, DAT_FRQ_1M), 0);
    ASSERT_EQ(reg(DAT_ID_VRC, 2, 1, DAT_FRQ_1HZ), 0);
    ASSERT_EQ(reg(DAT_ID_DOP, 2, 1, DAT_FRQ_2HZ), 0);
    ASSERT_EQ(reg(DAT_ID_DOP, 2, 2, DAT_FRQ_5S), 0);
    // vtppp is asked at gga's 10 Hz and vrc at raw's 50 Hz. dop, which has no source rate, is
    // asked at each requester's own rate, one packet per requester.
    EXPECT_EQ(gnss_subs(), (Subs{{DAT_ID_VTPPP, DAT_FRQ_10HZ},
                                 {DAT_ID_VRC, DAT_FRQ_50HZ},
                                 {DAT_ID_DOP, DAT_FRQ_2HZ},
                                 {DAT_ID_DOP, DAT_FRQ_5S}}));
    // With the producer at the requester's own rate, every tick is delivered, so the count is 1.
    EXPECT_EQ(req(DAT_ID_DOP, 2, 1)->m_cnt, 1u);

    // Under SET_OEM628 gga runs at 5 Hz, so vtppp follows at 5 Hz.
    start(2, SET_OEM628); // gga at 5 Hz
    drain_all();
    ASSERT_EQ(reg(DAT_ID_VTPPP, 2, 1, DAT_FRQ_1M), 0);
    EXPECT_EQ(gnss_subs(), (Subs{{DAT_ID_VTPPP, DAT_FRQ_5HZ}}));
}

TEST_F(Registry, AnIdWithoutProducerFailsAfterStoringAndVoltFailsBefore)
{
    // Id 47 passes validation and is stored, but it has no producer function, so the call returns
    // -1 and the record remains.
    EXPECT_EQ(reg(47, 2, 1, DAT_FRQ_AUTO), -1);
    EXPECT_TRUE(log.contains(" datsrc(47) -> set_dat_frq function is null"));
    EXPECT_NE(req(47, 2, 1), nullptr);

    // volt's only offered frequency is off, so 1 Hz is refused before anything is stored or sent.
    EXPECT_EQ(reg(DAT_ID_VOLT, 2, 1, DAT_FRQ_1HZ), -1);
    EXPECT_TRUE(log.contains("uDatId(20) not support frq set to (9)"));
    EXPECT_EQ(req(DAT_ID_VOLT, 2, 1), nullptr);
    EXPECT_TRUE(drain(1).empty());
}

TEST_F(Registry, ThePoolHoldsThreeHundredLiveRequesters)
{
    const uint32_t ids[] = {DAT_ID_GGA, DAT_ID_GSV, DAT_ID_GSA};
    // Three ids with 100 minor ids each fill the pool's 300 records. The gnss queue is drained
    // after each id.
    for (uint32_t id : ids) {
        for (uint32_t minor = 0; minor < 100; ++minor) {
            ASSERT_EQ(reg(id, 2, minor, DAT_FRQ_1HZ), 0);
        }
        drain(1);
    }
    // The 301st live requester finds no free record, so it fails and leaves no entry.
    EXPECT_EQ(reg(DAT_ID_RMC, 2, 1, DAT_FRQ_1HZ), -1);
    EXPECT_TRUE(log.contains("mem_pool_alloc DAT_REQ_STRUCT failure"));
    EXPECT_EQ(req(DAT_ID_RMC, 2, 1), nullptr);
    // Re-registering a live one needs no record; a freed record is taken again.
    EXPECT_EQ(reg(DAT_ID_GGA, 2, 5, DAT_FRQ_2S), 0);
    ASSERT_EQ(unreg_dat_requester(DAT_ID_GSV, 2, 50), 0);
    // Unregistering returns a record to the pool, and the next new requester takes it.
    EXPECT_EQ(reg(DAT_ID_RMC, 2, 1, DAT_FRQ_1HZ), 0);
}

TEST_F(Registry, ListsKeepAscendingModuleIds)
{
    const std::pair<uint32_t, uint32_t> order[] = {{4, 1}, {2, 1}, {6, 1}, {2, 2}, {3, 1}, {4, 2}};
    for (const auto &[major, minor] : order) {
        ASSERT_EQ(reg(DAT_ID_GGA, major, minor, DAT_FRQ_1HZ), 0);
    }
    // The list ascends by major id. Within one major id the order is not by minor id, as {4, 2}
    // ahead of {4, 1} shows.
    EXPECT_EQ(list_of(DAT_ID_GGA), (Subs{{2, 1}, {2, 2}, {3, 1}, {4, 2}, {4, 1}, {6, 1}}));

    // Head, middle and tail removals each relink their neighbours. Later inserts at both ends keep
    // the ordering.
    ASSERT_EQ(unreg_dat_requester(DAT_ID_GGA, 2, 1), 0); // head
    ASSERT_EQ(unreg_dat_requester(DAT_ID_GGA, 4, 2), 0); // middle
    ASSERT_EQ(unreg_dat_requester(DAT_ID_GGA, 6, 1), 0); // tail
    EXPECT_EQ(list_of(DAT_ID_GGA), (Subs{{2, 2}, {3, 1}, {4, 1}}));
    ASSERT_EQ(reg(DAT_ID_GGA, 1, 9, DAT_FRQ_1HZ), 0);
    ASSERT_EQ(reg(DAT_ID_GGA, 5, 1, DAT_FRQ_1HZ), 0);
    EXPECT_EQ(list_of(DAT_ID_GGA), (Subs{{1, 9}, {2, 2}, {3, 1}, {4, 1}, {5, 1}}));
    // The back links agree with the forward walk.
    std::vector<DAT_REQ_STRUCT *> fwd;
    for (DAT_REQ_STRUCT *r = dat_src_first(dat_src_get(DAT_ID_GGA)); r != nullptr; r = dat_src_next(r)) {
        fwd.push_back(r);
    }
    for (size_t i = 1; i < fwd.size(); ++i) {
        // Every entry after the head has a nonzero back link, and find_requester reaches each
        // previous entry by its ids.
        EXPECT_NE(fwd[i]->prev, 0u);
        EXPECT_EQ(find_requester(dat_src_get(DAT_ID_GGA), fwd[i - 1]->m_major_id, fwd[i - 1]->m_minor_id), fwd[i - 1]);
    }
    EXPECT_EQ(fwd[0]->prev, 0u);

    // A null source is rejected. So is deleting a record that is not in the list, which logs the
    // parameter message.
    EXPECT_EQ(insert_requester(nullptr, fwd[0]), -1);
    DAT_REQ_STRUCT outside{};
    EXPECT_EQ(delete_requester(dat_src_get(DAT_ID_GGA), &outside), -1);
    EXPECT_TRUE(log.contains("Parameter: pstDatReq("));
}

TEST_F(Registry, UnregisterByFrequencyAlsoSwitchesStoredPortsOff)
{
    auto &store = FakeStore::get().sub;
    store[{2, 1, DAT_ID_GGA}] = DAT_FRQ_1HZ;
    store[{2, 2, DAT_ID_GGA}] = DAT_FRQ_1HZ;
    store[{2, 3, DAT_ID_GGA}] = DAT_FRQ_5HZ;
    ASSERT_EQ(reg(DAT_ID_GGA, 2, 1, DAT_FRQ_1HZ), 0);
    ASSERT_EQ(reg(DAT_ID_GGA, 2, 2, DAT_FRQ_1HZ), 0);
    ASSERT_EQ(reg(DAT_ID_GGA, 2, 3, DAT_FRQ_5HZ), 0);
    ASSERT_EQ(reg(DAT_ID_GGA, 4, 1, DAT_FRQ_1HZ), 0);
    drain_all();

    // Major id 2 with 1 Hz removes ports 1 and 2, whose frequency matches. Port 3 at 5 Hz and
    // major id 4 stay. The stored subscriptions of the removed ports are set to off.
    EXPECT_EQ(unreg_dat_with_frq_requester(DAT_ID_GGA, 2, DAT_FRQ_1HZ), 0);
    EXPECT_TRUE(log.contains("need unlog unmatch frq 13 2 9"));
    EXPECT_EQ(list_of(DAT_ID_GGA), (Subs{{2, 3}, {4, 1}}));
    EXPECT_EQ((store[{2, 1, DAT_ID_GGA}]), DAT_FRQ_OFF);
    EXPECT_EQ((store[{2, 2, DAT_ID_GGA}]), DAT_FRQ_OFF);
    EXPECT_EQ((store[{2, 3, DAT_ID_GGA}]), DAT_FRQ_5HZ);
    // Requesters remain on gga, so nothing is sent to gnss.
    EXPECT_TRUE(drain(1).empty());

    EXPECT_EQ(unreg_dat_with_frq_requester(DAT_ID_GGA, 2, DAT_FRQ_5HZ), 0);
    EXPECT_EQ(unreg_dat_with_frq_requester(DAT_ID_GGA, 4, DAT_FRQ_1HZ), 0);
    EXPECT_EQ(list_of(DAT_ID_GGA), Subs{});
    // Only the removal that empties the list sends an off packet, and there is just one.
    EXPECT_EQ(gnss_subs(), (Subs{{DAT_ID_GGA, DAT_FRQ_OFF}}));
}

TEST_F(Registry, DifferentialFormatsAreRemovedTogether)
{
    ASSERT_EQ(reg(DAT_ID_RTCMV3, 2, 5, DAT_FRQ_1HZ), 0);
    ASSERT_EQ(reg(DAT_ID_CMR, 2, 5, DAT_FRQ_1HZ), 0);
    ASSERT_EQ(reg(DAT_ID_CMR, 2, 6, DAT_FRQ_1HZ), 0);
    ASSERT_EQ(reg(DAT_ID_GGA, 2, 5, DAT_FRQ_1HZ), 0);
    drain_all();
    // Requester (2, 5) is removed from rtcmv3 and cmr but not from gga. Only rtcmv3 empties, so
    // only it is switched off.
    EXPECT_EQ(unreg_diff_dat_requester(2, 5), 0);
    EXPECT_EQ(list_of(DAT_ID_RTCMV3), Subs{});
    EXPECT_EQ(list_of(DAT_ID_CMR), (Subs{{2, 6}}));
    EXPECT_EQ(list_of(DAT_ID_GGA), (Subs{{2, 5}}));
    EXPECT_EQ(gnss_subs(), (Subs{{DAT_ID_RTCMV3, DAT_FRQ_OFF}}));
}

TEST_F(Registry, LowRateOutputAndDump)
{
    EXPECT_EQ(set_gnss_low_frq_dat_frq(DAT_ID_RTCMV3_2, DAT_FRQ_5S), 0);
    auto p = drain(1);
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].cmd, MNG_TO_GNSS_CMD_ID__SUB_LOW_FRQ_DAT);
    EXPECT_EQ(p[0].act, VT_ACT_ID_NONE);
    // The low-rate request goes out without an action, carrying a 12-byte body.
    EXPECT_EQ(p[0].data, (std::vector<uint8_t>{7, 0, 0, 0, 11, 0, 0, 0, 0, 0, 0, 0}));

    ASSERT_EQ(reg(DAT_ID_GGA, 2, 1, DAT_FRQ_1HZ), 0);
    ASSERT_EQ(reg(DAT_ID_GGA, 4, 3, DAT_FRQ_2S), 0);
    EXPECT_EQ(dump_requester(dat_src_get(DAT_ID_GGA)), 0);
    // The dump prints one line per requester in list order. gga at 10 Hz gives a count of 10 for 1
    // Hz and 20 for 2 s.
    EXPECT_TRUE(log.contains("\n\tm_major_id(2)  m_minor_id(1) m_dat_id(13) m_dat_config.frq(9) m_cnt( 10 )"
                             "\n\tm_major_id(4)  m_minor_id(3) m_dat_id(13) m_dat_config.frq(10) m_cnt( 20 )"));
    EXPECT_EQ(dump_requester(nullptr), -1);
}

// ---- the dual-rate board (type 1): raw at 1 Hz or 10 Hz by what is stored

class DualRate : public DatTest
{
  protected:
    void SetUp() override
    {
        DatTest::SetUp();
        // Board type 1 with SET_UB380 starts raw at 1 Hz. Start-up packets are discarded so that
        // each test sees only its own.
        start(1, SET_UB380);
        drain_all();
    }
    std::vector<uint32_t> intervals()
    {
        std::vector<uint32_t> out;
        // Collects the interval words sent to gnss in the order they were sent.
        for (const Pkt &p : drain_cmd(1, MNG_TO_GNSS_CMD_ID__SET_OUTPUT_INTERVAL)) {
            out.push_back(p.word(0));
        }
        return out;
    }
    // Sends of raw to gnss, and intervals, taken from one drain.
    void take(std::vector<uint32_t> *raw_frq, std::vector<uint32_t> *iv)
    {
        // Both lists come from one drain, because a second drain would miss packets the first one
        // already took.
        for (const Pkt &p : drain(1)) {
            if (p.cmd == MNG_TO_GNSS_CMD_ID__SUB_DAT && p.word(0) == DAT_ID_RAW) {
                raw_frq->push_back(p.word(1));
            } else if (p.cmd == MNG_TO_GNSS_CMD_ID__SET_OUTPUT_INTERVAL) {
                iv->push_back(p.word(0));
            }
        }
    }
};

TEST_F(DualRate, StoredFastRawChoosesTenHertzAtStartUp)
{
    // A port stored with raw at 5 Hz is faster than 1 Hz, so start-up picks 10 Hz.
    FakeStore::get().sub[{2, 7, DAT_ID_RAW}] = DAT_FRQ_5HZ;
    start(1, SET_UB380);
    EXPECT_EQ(dat_frq_source(DAT_ID_RAW), DAT_FRQ_10HZ);
    EXPECT_EQ(s_raw_max_frq, DAT_FRQ_10HZ);
    // At 10 Hz one minute is 10*60 = 600 ticks. 20 Hz is faster than the board and gets 0.
    EXPECT_EQ(dat_frq_divisor(DAT_ID_RAW, DAT_FRQ_1M), 600u);
    EXPECT_EQ(dat_frq_divisor(DAT_ID_RAW, DAT_FRQ_20HZ), 0u);
    EXPECT_EQ(dat_frq_source(DAT_ID_GGA), DAT_FRQ_1HZ); // the default profile under it
    // 1000/10 gives the 100 interval.
    EXPECT_EQ(intervals(), (std::vector<uint32_t>{100}));
    EXPECT_TRUE(log.contains("CONVERT maxfrq[ 7 ] modid[ 2 ] submodid[ 7 ]"));
}

TEST_F(DualRate, PortsSwitchBetweenOneAndTenHertz)
{
    // With raw at 1 Hz, a 1 Hz record stream takes every tick, so its count is 1.
    ASSERT_EQ(reg(DAT_ID_RAW, 4, 1, DAT_FRQ_1HZ), 0); // a record stream at 1 Hz
    EXPECT_EQ(req(DAT_ID_RAW, 4, 1)->m_cnt, 1u);
    drain_all();

    // A port asks for 5 Hz: the board goes to 10 Hz and the stream's divisor follows.
    ASSERT_EQ(reg(DAT_ID_RAW, 2, 2, DAT_FRQ_5HZ), 0);
    EXPECT_TRUE(log.contains("CONVERT to DAT_FRQ_10HZ"));
    std::vector<uint32_t> raw, iv;
    take(&raw, &iv);
    EXPECT_EQ(iv, (std::vector<uint32_t>{100}));
    EXPECT_EQ(raw, (std::vector<uint32_t>{DAT_FRQ_10HZ}));
    EXPECT_EQ(req(DAT_ID_RAW, 2, 2)->m_cnt, 2u);
    EXPECT_EQ(req(DAT_ID_RAW, 4, 1)->m_cnt, 10u);
    // The test stores the port's rate itself, so later decisions see it in the store.
    FakeStore::get().sub[{2, 2, DAT_ID_RAW}] = DAT_FRQ_5HZ; // the request handler stores it afterwards

    // The same port back at 1 Hz: nobody else wants more, the board returns to 1 Hz.
    ASSERT_EQ(reg(DAT_ID_RAW, 2, 2, DAT_FRQ_1HZ), 0);
    EXPECT_TRUE(log.contains("CONVERT to DAT_FRQ_1HZ -- majorid[ 2 ] minorid[ 2 ]"));
    raw.clear();
    iv.clear();
    take(&raw, &iv);
    EXPECT_EQ(iv, (std::vector<uint32_t>{1000}));
    EXPECT_EQ(raw, (std::vector<uint32_t>{DAT_FRQ_1HZ}));
    EXPECT_EQ(req(DAT_ID_RAW, 2, 2)->m_cnt, 1u);
    EXPECT_EQ(req(DAT_ID_RAW, 4, 1)->m_cnt, 1u);
}

TEST_F(DualRate, TheHolderLeavingKeepsTenHertzWhileAnotherPortNeedsIt)
{
    auto &store = FakeStore::get().sub;
    // Two ports need more than 1 Hz: port 2 at 5 Hz and port 3 at 2 Hz.
    ASSERT_EQ(reg(DAT_ID_RAW, 2, 2, DAT_FRQ_5HZ), 0);
    store[{2, 2, DAT_ID_RAW}] = DAT_FRQ_5HZ;
    ASSERT_EQ(reg(DAT_ID_RAW, 2, 3, DAT_FRQ_2HZ), 0);
    store[{2, 3, DAT_ID_RAW}] = DAT_FRQ_2HZ;
    drain_all();

    // Port 3's stored 2 Hz still needs 10 Hz, so no switch happens. Port 3 counts 10/2 = 5 and
    // port 2, now at 1 Hz, counts 10.
    ASSERT_EQ(reg(DAT_ID_RAW, 2, 2, DAT_FRQ_1HZ), 0);
    EXPECT_FALSE(log.contains("CONVERT to DAT_FRQ_1HZ"));
    EXPECT_EQ(dat_frq_source(DAT_ID_RAW), DAT_FRQ_10HZ);
    EXPECT_EQ(req(DAT_ID_RAW, 2, 3)->m_cnt, 5u);
    EXPECT_EQ(req(DAT_ID_RAW, 2, 2)->m_cnt, 10u);
}

TEST_F(DualRate, TheHolderSwitchingOffRetellsTheBoardAtOneHertz)
{
    ASSERT_EQ(reg(DAT_ID_RAW, 2, 2, DAT_FRQ_10HZ), 0);
    FakeStore::get().sub[{2, 2, DAT_ID_RAW}] = DAT_FRQ_10HZ;
    drain_all();
    // Switching the 10 Hz holder off resends raw at 1 Hz with interval 1000 and empties the list,
    // but never sends off.
    ASSERT_EQ(reg(DAT_ID_RAW, 2, 2, DAT_FRQ_OFF), 0);
    std::vector<uint32_t> raw, iv;
    take(&raw, &iv);
    EXPECT_EQ(iv, (std::vector<uint32_t>{1000}));
    EXPECT_EQ(raw, (std::vector<uint32_t>{DAT_FRQ_1HZ})); // never off
    EXPECT_EQ(list_of(DAT_ID_RAW), Subs{});
}

TEST_F(DualRate, RecordStreamsFollowTheStoredRate)
{
    ASSERT_EQ(reg(DAT_ID_RAW, 2, 1, DAT_FRQ_1HZ), 0);
    drain_all();
    // Record stream 3 stores 10 Hz. A record stream registered at 10 Hz then switches the board,
    // even with only a 1 Hz port live.
    FakeStore::get().record[3] = DAT_FRQ_10HZ;
    ASSERT_EQ(reg(DAT_ID_RAW, 4, 3, DAT_FRQ_10HZ), 0);
    EXPECT_TRUE(log.contains("CONVERT from [ 9 ] to [ 6 ] -- majorid[ 4 ] minorid[ 3 ]"));
    // The record stream takes every 10 Hz tick, so its count is 1. The 1 Hz port is rescaled to
    // 10.
    EXPECT_EQ(req(DAT_ID_RAW, 4, 3)->m_cnt, 1u);
    EXPECT_EQ(req(DAT_ID_RAW, 2, 1)->m_cnt, 10u);
    std::vector<uint32_t> raw, iv;
    take(&raw, &iv);
    EXPECT_EQ(iv, (std::vector<uint32_t>{100}));
    EXPECT_EQ(raw, (std::vector<uint32_t>{DAT_FRQ_10HZ}));

    // Unchanged wish: no switch.
    ASSERT_EQ(reg(DAT_ID_RAW, 4, 4, DAT_FRQ_1HZ), 0);
    raw.clear();
    iv.clear();
    take(&raw, &iv);
    EXPECT_TRUE(iv.empty());
}
} // namespace
