// Publishing and dispatch: the due flags per sequence number, the module
// packets, the fixed forwards, the manager's own consumers, the correction
// path from misc, and bad publish answers.
#include "tests/action/dat_fixture.h"

#include "framework/vt_action.h"

namespace
{
using Flags = std::vector<uint32_t>;

class Dispatch : public DatTest
{
  protected:
    // Body bytes of a packet after `flag_words` flags and the data id.
    static std::string body_of(const Pkt &p, uint32_t flag_words, size_t n)
    {
        // A packet holds flag_words flag words, then the data id word, then the body; with 3 flag
        // words the body starts at 4 × 3 + 4 = 16.
        size_t off = 4 * flag_words + 4;
        return std::string(p.data.begin() + off, p.data.begin() + off + n);
    }
};

// On a ten-hertz source the 1 Hz requester is due every tenth sequence number and the 5 Hz one
// every second: seq 10 flags minors 1 and 2, seq 4 only minor 2, and odd numbers flag nothing.
TEST_F(Dispatch, TwoPortsAtOneAndFiveHertzOnATenHertzSource)
{
    ASSERT_EQ(reg(DAT_ID_GGA, 2, 1, DAT_FRQ_1HZ), 0);
    ASSERT_EQ(reg(DAT_ID_GGA, 2, 2, DAT_FRQ_5HZ), 0);
    drain_all();
    for (uint32_t seq = 0; seq <= 20; ++seq) {
        SCOPED_TRACE("seq " + std::to_string(seq));
        dat_sample s = make_sample(DAT_ID_GGA, seq, "$GPGGA," + std::to_string(seq));
        ASSERT_EQ(dat_publish_sample(&s), 0);
        auto got = drain(2);
        if (seq % 2 != 0) {
            EXPECT_TRUE(got.empty());
            continue;
        }
        ASSERT_EQ(got.size(), 1u);
        const Pkt &p = got[0];
        EXPECT_EQ(p.type, VT_CMD_TYPE_ASK);
        // Publishes go out as asks with no action id attached.
        EXPECT_EQ(p.act, VT_ACT_ID_NONE);
        EXPECT_EQ(p.cmd, MNG_TO_DSM_CMD_ID__PUBLISH_DAT);
        // The length is the full packet area, 6300, however short the body is.
        EXPECT_EQ(p.len, 6300u);
        EXPECT_EQ(p.flags(DAT_DSM_FLAGS), seq % 10 == 0 ? (Flags{1, 2}) : (Flags{2}));
        EXPECT_EQ(p.word(DAT_DSM_FLAGS), DAT_ID_GGA);
        std::string text = "$GPGGA," + std::to_string(seq);
        EXPECT_EQ(body_of(p, DAT_DSM_FLAGS, text.size()), text);
        // Only dsm has requesters, so no other module receives a packet.
        for (uint32_t m : {1u, 3u, 4u, 5u, 6u}) {
            EXPECT_TRUE(drain(m).empty()) << "module " << m;
        }
    }
}

// Each module gets one packet per sample that lists every due minor among its requesters; ui has a
// requester, but this path sends it nothing.
TEST_F(Dispatch, OnePacketPerModuleWithEveryDuePortOrStream)
{
    ASSERT_EQ(reg(DAT_ID_RAW, 2, 36, DAT_FRQ_1HZ), 0);
    ASSERT_EQ(reg(DAT_ID_RAW, 2, 0, DAT_FRQ_50HZ), 0);
    ASSERT_EQ(reg(DAT_ID_RAW, 4, 8, DAT_FRQ_1HZ), 0);
    ASSERT_EQ(reg(DAT_ID_RAW, 4, 3, DAT_FRQ_10HZ), 0);
    ASSERT_EQ(reg(DAT_ID_RAW, 3, 2, DAT_FRQ_1HZ), 0);
    ASSERT_EQ(reg(DAT_ID_RAW, 5, 1, DAT_FRQ_1HZ), 0); // ui receives nothing by this path
    drain_all();

    dat_sample s = make_sample(DAT_ID_RAW, 100, "obs");
    ASSERT_EQ(dat_publish_sample(&s), 0);
    auto dsm = drain(2);
    ASSERT_EQ(dsm.size(), 1u);
    // At seq 100 all four rates are due: dsm lists minors 0 and 36, file lists 3 and 8, and misc
    // lists 2.
    EXPECT_EQ(dsm[0].flags(DAT_DSM_FLAGS), (Flags{0, 36}));
    auto file = drain(4);
    ASSERT_EQ(file.size(), 1u);
    EXPECT_EQ(file[0].cmd, MNG_TO_FILE_CMD_ID__PUBLISH_DATA);
    // File packets are 6188 bytes and use DAT_FILE_FLAGS flag words, unlike the dsm and misc
    // packets.
    EXPECT_EQ(file[0].len, 6188u);
    EXPECT_EQ(file[0].flags(DAT_FILE_FLAGS), (Flags{3, 8}));
    EXPECT_EQ(file[0].word(DAT_FILE_FLAGS), DAT_ID_RAW);
    EXPECT_EQ(body_of(file[0], DAT_FILE_FLAGS, 3), "obs");
    auto misc = drain(3);
    ASSERT_EQ(misc.size(), 1u);
    EXPECT_EQ(misc[0].cmd, MNG_TO_MISC_CMD_DATA__PUBLISH_DAT);
    EXPECT_EQ(misc[0].len, 6300u);
    EXPECT_EQ(misc[0].flags(DAT_DSM_FLAGS), (Flags{2}));
    EXPECT_TRUE(drain(5).empty());

    // The marks are cleared between samples: the next one names only its own due requesters.
    s.seq = 105;
    // At seq 105 only the 50 Hz and 10 Hz requesters are due, so dsm lists 0 and file lists 3,
    // while misc, whose only requester is 1 Hz, gets no packet.
    ASSERT_EQ(dat_publish_sample(&s), 0);
    dsm = drain(2);
    ASSERT_EQ(dsm.size(), 1u);
    EXPECT_EQ(dsm[0].flags(DAT_DSM_FLAGS), (Flags{0}));
    file = drain(4);
    ASSERT_EQ(file.size(), 1u);
    EXPECT_EQ(file[0].flags(DAT_FILE_FLAGS), (Flags{3}));
    EXPECT_TRUE(drain(3).empty());
}

TEST_F(Dispatch, ADivisorOfZeroReceivesNothing)
{
    ASSERT_EQ(reg(DAT_ID_GGA, 2, 1, DAT_FRQ_1HZ), 0);
    ASSERT_EQ(reg(DAT_ID_GGA, 2, 2, DAT_FRQ_1HZ), 0);
    // A zero divisor is skipped rather than used in the modulus. Minor 1 is then never listed,
    // minor 2 still gets seq 0 and 10, and seq 7 sends nothing.
    req(DAT_ID_GGA, 2, 1)->m_cnt = 0; // as after a board profile change without this rate
    drain_all();
    for (uint32_t seq : {0u, 10u, 7u}) {
        dat_sample s = make_sample(DAT_ID_GGA, seq);
        ASSERT_EQ(dat_publish_sample(&s), 0);
        auto dsm = drain(2);
        if (seq % 10 == 0) {
            ASSERT_EQ(dsm.size(), 1u);
            EXPECT_EQ(dsm[0].flags(DAT_DSM_FLAGS), (Flags{2}));
        } else {
            EXPECT_TRUE(dsm.empty());
        }
    }
}

// BLH goes to file even with no requesters, with all flags clear and the first 24 body bytes
// copied; GGA without requesters sends no packet at all.
TEST_F(Dispatch, BlhAlwaysReachesFileAndNoRequestersMeansNoPacket)
{
    dat_sample blh = make_blh(0.5, 2.0, 12.5, 4);
    ASSERT_EQ(dat_publish_sample(&blh), 0);
    auto file = drain(4);
    ASSERT_EQ(file.size(), 1u);
    EXPECT_EQ(file[0].flags(DAT_FILE_FLAGS), Flags{});
    EXPECT_EQ(file[0].word(DAT_FILE_FLAGS), DAT_ID_BLH);
    EXPECT_EQ(body_of(file[0], DAT_FILE_FLAGS, 24), std::string(reinterpret_cast<const char *>(blh.body), 24));

    dat_sample gga = make_sample(DAT_ID_GGA, 0);
    ASSERT_EQ(dat_publish_sample(&gga), 0);
    for (uint32_t m = 1; m <= 6; ++m) {
        EXPECT_TRUE(drain(m).empty()) << "module " << m;
    }
}

TEST_F(Dispatch, VtpppIsNeverDispatchedDirectly)
{
    // A requester is registered, yet publishing the VTPPP sample puts nothing on dsm's ring.
    ASSERT_EQ(reg(DAT_ID_VTPPP, 2, 1, DAT_FRQ_1M), 0);
    drain_all();
    dat_sample s =
        make_text_sample(DAT_ID_VTPPP, 0, "$GPGGA,100000.00,3106.1,N,12118.1,E,4,12,0.9,45.1,M,10.4,M,1.0,0000*5A");
    ASSERT_EQ(dat_publish_sample(&s), 0);
    EXPECT_TRUE(drain(2).empty());
}

TEST_F(Dispatch, DeviceStreamsGoToDsmAndMiscFirst)
{
    // RTK reaches dsm and misc with all flags clear even when nobody has requested it.
    dat_sample s = make_sample(DAT_ID_RTK, 0, "rtk");
    ASSERT_EQ(dat_publish_sample(&s), 0);
    auto dsm = drain(2);
    auto misc = drain(3);
    ASSERT_EQ(dsm.size(), 1u);
    ASSERT_EQ(misc.size(), 1u);
    EXPECT_EQ(dsm[0].flags(DAT_DSM_FLAGS), Flags{});
    EXPECT_EQ(misc[0].flags(DAT_DSM_FLAGS), Flags{});
    EXPECT_EQ(misc[0].word(DAT_DSM_FLAGS), DAT_ID_RTK);

    // With requesters the dispatch follows the plain forward.
    ASSERT_EQ(reg(DAT_ID_RTK, 2, 17, DAT_FRQ_AUTO), 0);
    ASSERT_EQ(reg(DAT_ID_RTK, 2, 4, DAT_FRQ_AUTO), 0);
    drain_all();
    // With requesters, dsm gets two packets: the flag-free forward first, then one listing minors
    // 4 and 17 in ascending order. Misc still gets only one.
    ASSERT_EQ(dat_publish_sample(&s), 0);
    dsm = drain(2);
    ASSERT_EQ(dsm.size(), 2u);
    EXPECT_EQ(dsm[0].flags(DAT_DSM_FLAGS), Flags{});
    EXPECT_EQ(dsm[1].flags(DAT_DSM_FLAGS), (Flags{4, 17}));
    EXPECT_EQ(drain(3).size(), 1u);
}

TEST_F(Dispatch, PublishAnswersThroughTheRingKeepTheActionAlive)
{
    ASSERT_EQ(reg(DAT_ID_GSV, 2, 9, DAT_FRQ_2S), 0);
    drain_all();
    // GSV at a two-second rate: seq 40 is due for minor 9, and publishing the same sample again
    // makes it due again.
    dat_sample s = make_sample(DAT_ID_GSV, 40, "gsv");
    publish_via_ring(s);
    auto dsm = drain(2);
    ASSERT_EQ(dsm.size(), 1u);
    EXPECT_EQ(dsm[0].flags(DAT_DSM_FLAGS), (Flags{9}));
    publish_via_ring(s);
    EXPECT_EQ(drain(2).size(), 1u);
    vt_action *act = nullptr;
    // After two answers the publish action is still allocated with its type, so the same id keeps
    // taking samples.
    ASSERT_EQ(vt_action_get(dat_src_publish_action_id(), &act), 0);
    EXPECT_EQ(act->type, MNG_ACTION_TYPE__PUBLISH_DAT);

    // A short sample reads as zero-padded: sequence 0 is due for everyone.
    s.seq = 41;
    publish_via_ring(s, 8);
    EXPECT_EQ(drain(2).size(), 1u);
}

TEST_F(Dispatch, BadPublishAnswersAreRefused)
{
    vt_action *pub = nullptr;
    ASSERT_EQ(vt_action_get(dat_src_publish_action_id(), &pub), 0);
    // An empty payload is shorter than a sample, so the answer is refused and the refusal is
    // logged.
    vt_cmd_pkg p = make_pkg(VT_CMD_TYPE_ANSWER, pub->act_id, 1, "");
    EXPECT_EQ(mng_action__publish_dat__answer(reinterpret_cast<const uint8_t *>(&p), pub), -1);
    EXPECT_TRUE(log.contains("get_cmd_dat  get_gnss_data_asw_cmd error"));
    // A null action is refused with its own log line.
    EXPECT_EQ(mng_action__publish_dat__answer(reinterpret_cast<const uint8_t *>(&p), nullptr), -1);
    EXPECT_TRUE(log.contains("parameter error"));

    // A copy with type 5 and a full-size payload leaves only the type check to refuse it.
    vt_action other = *pub;
    other.type = 5;
    p = make_pkg(VT_CMD_TYPE_ANSWER, pub->act_id, 1, std::string(DAT_SAMPLE_SIZE, '\0'));
    EXPECT_EQ(mng_action__publish_dat__answer(reinterpret_cast<const uint8_t *>(&p), &other), -1);
    EXPECT_TRUE(log.contains("action type is wrong : 5"));

    // An unknown data id is logged, but the publish still returns 0.
    dat_sample bad = make_sample(70, 0);
    EXPECT_EQ(dat_publish_sample(&bad), 0);
    EXPECT_TRUE(log.contains("uDatId(70) not valid"));
    EXPECT_TRUE(log.contains("dispatch_dat( 70, "));

    // pub_dat_mod refuses gnss and the out-of-range module 9 with -1; ui and cgi return 0 yet
    // receive nothing, as the drain below shows.
    EXPECT_EQ(pub_dat_mod(VT_MOD_ID_GNSS, DAT_ID_GGA, &bad), -1);
    EXPECT_TRUE(log.contains("uModId( 1 ) is invalid"));
    EXPECT_EQ(pub_dat_mod(9, DAT_ID_GGA, &bad), -1);
    EXPECT_EQ(pub_dat_mod(VT_MOD_ID_UI, DAT_ID_GGA, &bad), 0);
    EXPECT_EQ(pub_dat_mod(VT_MOD_ID_CGI, DAT_ID_GGA, &bad), 0);
    for (uint32_t m = 1; m <= 6; ++m) {
        EXPECT_TRUE(drain(m).empty());
    }
}

TEST_F(Dispatch, AFullRingDoesNotStopTheOtherModules)
{
    ASSERT_EQ(reg(DAT_ID_GGA, 2, 1, DAT_FRQ_1HZ), 0);
    ASSERT_EQ(reg(DAT_ID_GGA, 4, 1, DAT_FRQ_1HZ), 0);
    drain_all();
    vt_cmd_pkg filler = make_pkg(VT_CMD_TYPE_ASK, VT_ACT_ID_NONE, 1, "x");
    // Fills dsm's ring until a send fails.
    while (vt_mng_snd_pkg(VT_MOD_ID_DSM, &filler) == 0) {
    }
    dat_sample s = make_sample(DAT_ID_GGA, 0);
    // The publish still returns 0: dsm's failure is logged with the data id and length, and file
    // still receives its packet.
    ASSERT_EQ(dat_publish_sample(&s), 0);
    EXPECT_TRUE(
        log.contains("mng_to_dsm_ask_command_send MNG_TO_DSM_CMD_ID__PUBLISH_DAT failure, dat_id:13, len:6300"));
    EXPECT_EQ(drain(4).size(), 1u);
    // A direct send to the full ring reports -1.
    EXPECT_EQ(pub_dat_mod(VT_MOD_ID_DSM, DAT_ID_GGA, &s), -1);
}

TEST_F(Dispatch, CorrectionDataFromMisc)
{
    // Requesters in three modules, with minors 4, 2 and 1.
    ASSERT_EQ(reg(DAT_ID_RADIO, 2, 4, DAT_FRQ_AUTO), 0);
    ASSERT_EQ(reg(DAT_ID_RADIO, 3, 2, DAT_FRQ_AUTO), 0);
    ASSERT_EQ(reg(DAT_ID_RADIO, 4, 1, DAT_FRQ_AUTO), 0);
    drain_all();
    const std::string payload = "correction-bytes";
    ASSERT_EQ(dat_publish_from_misc(DAT_ID_RADIO, reinterpret_cast<const uint8_t *>(payload.data()),
                                    static_cast<uint32_t>(payload.size())),
              0);
    // dsm and misc each get the minors of every requester with divisor 1.
    for (uint32_t m : {2u, 3u}) {
        auto got = drain(m);
        ASSERT_EQ(got.size(), 1u) << "module " << m;
        EXPECT_EQ(got[0].cmd, m == 2 ? MNG_TO_DSM_CMD_ID__PUBLISH_DAT : MNG_TO_MISC_CMD_DATA__PUBLISH_DAT);
        EXPECT_EQ(got[0].len, 6300u);
        // The union {1, 2, 4} of all three requesters' minors appears in both packets, although
        // file itself receives nothing.
        EXPECT_EQ(got[0].flags(DAT_DSM_FLAGS), (Flags{1, 2, 4}));
        EXPECT_EQ(got[0].word(DAT_DSM_FLAGS), DAT_ID_RADIO);
        // After the data id comes the payload length word, then the payload.
        EXPECT_EQ(got[0].word(DAT_DSM_FLAGS + 1), payload.size());
        EXPECT_EQ(body_of(got[0], DAT_DSM_FLAGS, 4 + payload.size()).substr(4), payload);
    }
    EXPECT_TRUE(drain(4).empty());

    // The next block starts from clean marks; wifi goes to misc only.
    ASSERT_EQ(dat_publish_from_misc(DAT_ID_WIFI, nullptr, 0), 0);
    EXPECT_TRUE(log.contains("cur = VT_NULL"));
    EXPECT_TRUE(drain(2).empty());
    auto misc = drain(3);
    ASSERT_EQ(misc.size(), 1u);
    EXPECT_EQ(misc[0].flags(DAT_DSM_FLAGS), Flags{});

    // An oversized length is cut to the payload area.
    std::string big(7000, 'z');
    // 7000 bytes exceed the payload area, so the length word reads DAT_PAYLOAD_MAX.
    ASSERT_EQ(dat_publish_from_misc(DAT_ID_GSM, reinterpret_cast<const uint8_t *>(big.data()), 7000), 0);
    auto dsm = drain(2);
    ASSERT_EQ(dsm.size(), 1u);
    EXPECT_EQ(dsm[0].word(DAT_DSM_FLAGS + 1), DAT_PAYLOAD_MAX);
}

TEST_F(Dispatch, SatelliteSearchDiagnostics)
{
    auto sv = [](std::vector<uint32_t> counts) {
        dat_sample s = make_sample(DAT_ID_SV_TRACK, 0);
        std::memcpy(s.body, counts.data(), 4 * counts.size());
        return s;
    };
    auto count_lines = [&](const std::string &text) {
        int n = 0;
        for (const std::string &l : LogCapture::lines()) {
            n += l.find(text) != std::string::npos ? 1 : 0;
        }
        return n;
    };
    // Five counts per sample; across the six samples the test expects one completion line, count
    // lines only for 10 and then 1, and a single stop line.
    const std::vector<std::vector<uint32_t>> seq = {{1, 1, 1, 0, 0},   {1, 1, 0, 0, 0}, {2, 1, 1, 0, 0},
                                                    {10, 10, 0, 0, 0}, {5, 5, 0, 0, 0}, {1, 0, 0, 0, 0}};
    for (const auto &c : seq) {
        dat_sample s = sv(c);
        dat_publish_sample(&s);
    }
    EXPECT_EQ(count_lines("Search SAT compeleted"), 1);
    EXPECT_EQ(count_lines("Search SAT number: "), 2); // 10 and 1; nothing before completion
    EXPECT_EQ(count_lines("Search SAT number: 10"), 1);
    EXPECT_EQ(count_lines("Search SAT number: 1\n"), 1);
    EXPECT_EQ(count_lines("Search SAT Stop."), 1);

    // A BLH with height 0 logs no position; two samples with height 12.5 log it only once.
    dat_sample b0 = make_blh(0.5, 2.0, 0.0, 4);
    dat_sample b1 = make_blh(0.5, 2.0, 12.5, 4);
    dat_publish_sample(&b0);
    EXPECT_EQ(count_lines("Search SAT b:"), 0);
    dat_publish_sample(&b1);
    dat_publish_sample(&b1);
    EXPECT_EQ(count_lines("Search SAT b:0.500000  l:2.000000  h:12.500000"), 1);
    EXPECT_EQ(count_lines("Search SAT b:"), 1);
}
} // namespace
