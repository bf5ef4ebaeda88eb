// The modem drops and comes back: the panel dials, the Wi-Fi shares the
// connection, the call drops and an alert mail goes out, a new dial brings it
// back and the sharing with it.
#include <gtest/gtest.h>

#include "tests/story/story.h"

using namespace story;

namespace
{
constexpr uint32_t kUi = 5, kDialOn = 341, kSetResult = 52;

class ModemDrop : public MngFixture
{
  protected:
    MngOptions options() const override
    {
        MngOptions o;
        o.sim = quick("dial-drop 1");
        o.config = factory_config([](json_t *root) {
            config_set(root, "ModuleList.misc.GPRSAccount.AutoPowerOn", "true");
            config_set(root, "ModuleList.misc.Wifi.EnableShare", "true");
            config_set(root, "ModuleList.misc.NetMng.MailAlertEnable", "true");
            config_set(root, "ModuleList.misc.NetMng.MailUserConfig",
                       R"({"Name": "rx@example.com", "Password": "pw", "Server": "127.0.0.1:2525"})");
            config_set(root, "ModuleList.misc.NetMng.MailAlertAddress.Address_01", "ops@example.com");
        });
        return o;
    }

    // Dials from the panel; true when the dial was answered 1.
    bool dial(uint32_t act)
    {
        if (mng.peer(kUi).ask(act, kDialOn, Payload().u32(1)) != 0) {
            return false;
        }
        auto a = mng.peer(kUi).recv_if([act](const PeerPacket &p) { return p.cmd_id == kSetResult && p.act_id == act; },
                                       8000ms);
        return a && a->act_id == act && a->word(0) == 1;
    }
};

TEST_F(ModemDrop, SharingFollowsTheCallAndTheDropIsMailed)
{
    ASSERT_TRUE(mng.peer(4).recv_cmd(45, 5000ms)) << mng.output();
    ASSERT_TRUE(eventually([&] { return sim_word(mng, 3, "wifi") == 1 && sim_word(mng, 3, "modem") == 2; }, 5000ms))
        << mng.sim()->state(3);

    ASSERT_TRUE(dial(81)) << mng.output();
    EXPECT_EQ(sim_word(mng, 3, "share"), 1);
    EXPECT_EQ(sim_word(mng, 3, "shares"), 1);

    // On line, then dropped after a second: the modem asks for the alert mail.
    ASSERT_TRUE(eventually([&] { return !mng.sandbox().calls("sendmail").empty(); }, 6000ms))
        << mng.output() << mng.sim()->state(3);
    EXPECT_EQ(sim_word(mng, 3, "modem"), 2);
    auto mail = mng.sandbox().calls("sendmail");
    EXPECT_NE(std::find(mail[0].begin(), mail[0].end(), "127.0.0.1:2525"), mail[0].end());

    // Back: a new dial, and the Wi-Fi shares it again.
    ASSERT_TRUE(dial(82)) << mng.output();
    EXPECT_TRUE(eventually([&] { return sim_word(mng, 3, "modem") == 1; }, 3000ms));
    EXPECT_EQ(sim_word(mng, 3, "dials"), 2);
    EXPECT_EQ(sim_word(mng, 3, "shares"), 2);
    EXPECT_EQ(sim_word(mng, 3, "share"), 1);
}
} // namespace
