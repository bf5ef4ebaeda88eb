// The panel's and the web's power-status queries and the stored PPP range in the running
// manager: a low battery reported twice in a row sends one mail to a loopback
// SMTP server; the PPP window takes the stored range, an old 100 becoming 5.
#include <chrono>
#include <gtest/gtest.h>
#include <jansson.h>
#include <thread>

#include "tests/integration/integration_util.h"
#include "tests/support/loopback_server.h"
#include "tests/support/mng_fixture.h"

using namespace std::chrono_literals;

namespace
{
bool wait_for(const std::function<bool()> &cond, std::chrono::milliseconds timeout)
{
    auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        if (cond()) {
            return true;
        }
        std::this_thread::sleep_for(20ms);
    }
    return cond();
}

// Who asks the power status: the panel (281, answer 48) or the web (115, answer 106).
struct asker {
    uint32_t mod, cmd, answer;
};
constexpr asker kPanel = {5, 281, 48}, kWeb = {6, 115, 106};

// One power-status query answered by misc with a battery level.
void ask_power_status(MngHarness &mng, uint32_t act, float battery, asker who = kPanel)
{
    ASSERT_EQ(mng.peer(who.mod).ask(act, who.cmd, Payload()), 0);
    auto fwd = mng.peer(3).recv_cmd(73, 2000ms);
    ASSERT_TRUE(fwd);
    ASSERT_EQ(mng.peer(3).answer(fwd->act_id, 73, Payload().u32(1).f32(battery).f32(0).u32(0).u32(0)), 0);
    auto ans = mng.peer(who.mod).recv_cmd(who.answer, 2000ms);
    ASSERT_TRUE(ans);
    EXPECT_EQ(ans->act_id, act);
    EXPECT_EQ(ans->data.size(), 20u);
}
} // namespace

TEST(UiPowerStatus, LowBatteryTwiceSendsOneMail)
{
    MngHarness mng;
    Sandbox &sb = mng.sandbox();
    LoopbackServer smtp;
    ASSERT_TRUE(smtp.start(
        {kTestPython, test_support_script("smtp_server.py"), sb.path("/"), "receiver@example.com", "m@il-pw"}));
    const std::string server = "127.0.0.1:" + std::to_string(smtp.port());
    sb.set_stub("sendmail",
                std::string("exec ") + kTestPython + " '" + test_support_script("sendmail.py") + "' \"$@\"\n");
    MngOptions opts;
    opts.config = factory_config([&](json_t *r) {
        json_t *net = config_value(r, "ModuleList.misc.NetMng");
        ASSERT_NE(net, nullptr);
        json_object_set_new(json_object_get(net, "MailAlertExEnable"), "low_bat", json_true());
        json_t *acc = json_object_get(net, "MailUserConfig");
        json_object_set_new(acc, "Name", json_string("receiver@example.com"));
        json_object_set_new(acc, "Password", json_string("m@il-pw"));
        json_object_set_new(acc, "Server", json_string(server.c_str()));
        json_object_set_new(json_object_get(net, "MailAlertAddress"), "Address_01", json_string("ops@example.com"));
    });
    ASSERT_TRUE(mng.start(opts));

    ask_power_status(mng, 1, 80.0f); // healthy: nothing
    ask_power_status(mng, 2, 10.0f); // low once: not yet
    std::this_thread::sleep_for(500ms);
    EXPECT_FALSE(sb.exists("/1.mail"));
    ask_power_status(mng, 3, 9.0f, kWeb); // low twice, the second time seen by the web: the mail
    ASSERT_TRUE(wait_for([&] { return sb.exists("/1.mail"); }, 10000ms)) << mng.output();
    EXPECT_NE(sb.read_file("/1.mail").find("Bat 9.00%"), std::string::npos) << sb.read_file("/1.mail");
    ask_power_status(mng, 4, 8.0f); // still low: no second mail yet
    std::this_thread::sleep_for(1000ms);
    EXPECT_FALSE(sb.exists("/2.mail"));
}

TEST(UiPowerStatus, StoredPppRangeIsTheWindowInUse)
{
    struct Case {
        const char *stored;
        const char *window;
    } cases[] = {{"7", "vtppp set range:7"}, {"100", "vtppp set range:5"}};
    for (const Case &c : cases) {
        MngHarness mng;
        MngOptions opts;
        opts.config = factory_config([&](json_t *r) {
            json_object_set_new(config_value(r, "ModuleList.gnss"), "vtppprange", json_integer(atoi(c.stored)));
        });
        ASSERT_TRUE(mng.start(opts));
        EXPECT_TRUE(wait_for([&] { return mng.output().find(c.window) != std::string::npos; }, 5000ms))
            << c.stored << "\n"
            << mng.output();
    }
    // The old factory value is replaced in the stored configuration too.
    MngHarness mng;
    MngOptions opts;
    opts.config = factory_config(
        [&](json_t *r) { json_object_set_new(config_value(r, "ModuleList.gnss"), "vtppprange", json_integer(100)); });
    ASSERT_TRUE(mng.start(opts));
    EXPECT_TRUE(wait_for(
        [&] {
            json_t *root = json_loads(mng.sandbox().read_file("/data/app/conf/q19.cfg").c_str(), 0, nullptr);
            json_t *v = root != nullptr ? config_value(root, "ModuleList.gnss.vtppprange") : nullptr;
            bool five = json_is_integer(v) && json_integer_value(v) == 5;
            json_decref(root);
            return five;
        },
        6000ms));
}
