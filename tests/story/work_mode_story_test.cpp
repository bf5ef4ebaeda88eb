// Work modes through the simulated receiver: a rover on a network caster and a
// base on the built-in radio, switched from the web interface, and the base
// resumed by a restart on the files it left.
#include <gtest/gtest.h>

#include "action/dat_src_types.h"
#include "tests/story/story.h"

using namespace story;

namespace
{
constexpr uint32_t kCgi = 6, kSwitch = 447, kSwitchResult = 28;
constexpr uint32_t kRoverCors = 1, kBaseBuiltinRadio = 9;
constexpr uint32_t kRover = 1, kFixedBase = 3;

std::vector<uint32_t> words(const PeerPacket &p, size_t n)
{
    std::vector<uint32_t> w;
    for (size_t i = 0; i < n; ++i) {
        w.push_back(p.word(i * 4));
    }
    return w;
}

class RoverOnCaster : public MngFixture
{
  protected:
    MngOptions options() const override
    {
        MngOptions o;
        o.sim = quick();
        o.config = factory_config([](json_t *root) {
            config_set(json_array_get(config_value(root, "ModuleList.dsm.Link"), 0), "IpAddress.IP", "192.0.2.10");
            config_set(root, "ModuleList.misc.GPRSAccount.APN", "internet");
            config_set(root, "ModuleList.misc.GPRSAccount.AutoPowerOn", "true");
        });
        return o;
    }
};

TEST_F(RoverOnCaster, LinkOpensTheRecordRunsAndNothingSwitchesAgain)
{
    // Start-up is over when file has its user-log flags.
    ASSERT_TRUE(mng.peer(4).recv_cmd(45, 5000ms)) << mng.output();
    ASSERT_EQ(mng.peer(kCgi).ask(71, kSwitch, work_mode_request(kRoverCors, kRover)), 0);
    auto done = mng.peer(kCgi).recv_cmd(kSwitchResult, 15000ms);
    ASSERT_TRUE(done) << mng.output();
    EXPECT_EQ(done->act_id, 71u);
    EXPECT_EQ(words(*done, 2), (std::vector<uint32_t>{1, 0}));

    // The modem is on line, link 0 (index 6) connected, and the caster's
    // corrections reach dsm's fixed rtk requesters.
    EXPECT_TRUE(eventually([&] { return sim_word(mng, 3, "modem") == 1; }, 3000ms)) << mng.sim()->state(3);
    EXPECT_TRUE(eventually([&] { return sim_word(mng, 2, "link6") == 2; }, 3000ms)) << mng.sim()->state(2);
    EXPECT_TRUE(eventually([&] { return port(mng, 2, 17, DAT_ID_RTK).count >= 1; }, 4000ms));
    wm_record rec = wm_record_read();
    EXPECT_EQ(rec.mode, kRoverCors);
    EXPECT_EQ(rec.state, WM_STATE_RUNNING);

    // Two rounds of the pending work-mode check later the receiver still
    // runs as recorded: no second switch, dial or link open.
    std::this_thread::sleep_for(6500ms);
    EXPECT_EQ(sim_word(mng, 2, "opens"), 1) << mng.sim()->state(2);
    EXPECT_EQ(sim_word(mng, 3, "dials"), 1) << mng.sim()->state(3);
    EXPECT_EQ(count_of(mng.output(), "**********************START"), 1u);
    EXPECT_EQ(wm_record_read().state, WM_STATE_RUNNING);
}

// The modem refuses every dial: the switch gives up after its retries with
// the dial-on code, and the record says failed.
class RoverDialRefused : public RoverOnCaster
{
  protected:
    MngOptions options() const override
    {
        MngOptions o = RoverOnCaster::options();
        o.sim = quick("refuse misc 34");
        return o;
    }
};

TEST_F(RoverDialRefused, SwitchFailsWithTheDialCode)
{
    ASSERT_TRUE(mng.peer(4).recv_cmd(45, 5000ms)) << mng.output();
    ASSERT_EQ(mng.peer(kCgi).ask(73, kSwitch, work_mode_request(kRoverCors, kRover)), 0);
    auto done = mng.peer(kCgi).recv_cmd(kSwitchResult, 15000ms);
    ASSERT_TRUE(done) << mng.output();
    EXPECT_EQ(words(*done, 2), (std::vector<uint32_t>{2, 303}));
    EXPECT_EQ(wm_record_read().state, WM_STATE_FAILED);
    EXPECT_EQ(sim_word(mng, 2, "opens"), 0) << "no link opened without a call";
}

class BaseOnRadio : public MngFixture
{
  protected:
    MngOptions options() const override
    {
        MngOptions o;
        o.sim = quick();
        return o;
    }
};

TEST_F(BaseOnRadio, PositionToTheBoardCorrectionsToTheRadioPortAndResumedAfterRestart)
{
    const double lat = 30.5284, lon = 114.3567, h = 45.25;
    ASSERT_TRUE(mng.peer(4).recv_cmd(45, 5000ms)) << mng.output();
    mng.peer(1).clear();
    ASSERT_EQ(mng.peer(kCgi).ask(72, kSwitch, work_mode_request(kBaseBuiltinRadio, kFixedBase, lat, lon, h)), 0);
    auto done = mng.peer(kCgi).recv_cmd(kSwitchResult, 15000ms);
    ASSERT_TRUE(done) << mng.output();
    EXPECT_EQ(words(*done, 2), (std::vector<uint32_t>{1, 0}));

    auto fixed_base = [](const PeerPacket &p) { return p.cmd_id == 43 && p.word(0) == kFixedBase; };
    auto base = mng.peer(1).recv_if(fixed_base, 100ms);
    ASSERT_TRUE(base);
    EXPECT_EQ(base->data, Bytes(Payload().u32(kFixedBase).f64(lat).f64(lon).f64(h)));
    EXPECT_EQ(sim_word(mng, 3, "radio"), 1);
    // The board's differential data (rtcmv3 by the factory setting) reaches
    // the radio's port 5, every sample.
    ASSERT_TRUE(eventually([&] { return port(mng, 2, 5, DAT_ID_RTCMV3).count >= 3; }, 6000ms)) << mng.sim()->state(1);
    EXPECT_EQ(port(mng, 2, 5, DAT_ID_RTCMV3).step, 1u);
    EXPECT_EQ(port(mng, 2, 5, DAT_ID_RTCMV3).gaps, 0u);

    // A restart on the same files resumes the base: the board gets the same
    // base position, the radio is powered and port 5 gets the data again.
    // The store is written within its flush period; the restart comes after.
    ASSERT_TRUE(eventually(
        [&] {
            std::string cfg = mng.sandbox().read_file("/data/app/conf/q19.cfg");
            return cfg.find("\"work_mode\": \"BASE_BUILTIN_RADIO\"") != std::string::npos;
        },
        6000ms));
    mng.peer(1).clear();
    mng.peer(3).clear();
    ASSERT_TRUE(mng.restart());
    base = mng.peer(1).recv_if(fixed_base, 8000ms);
    ASSERT_TRUE(base) << mng.output();
    EXPECT_EQ(base->data, Bytes(Payload().u32(kFixedBase).f64(lat).f64(lon).f64(h)));
    EXPECT_TRUE(mng.peer(3).recv_cmd(59, 5000ms)) << "radio power on at start-up";
    const uint32_t before = port(mng, 2, 5, DAT_ID_RTCMV3).count;
    EXPECT_TRUE(eventually([&] { return port(mng, 2, 5, DAT_ID_RTCMV3).count >= before + 2; }, 6000ms));
}
} // namespace
