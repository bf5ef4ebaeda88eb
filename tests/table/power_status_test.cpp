// Peripheral status tables: power states, the Wi-Fi probe, the mail-alert
// flag, and the two short actions (radio frequency, port watchdog) on the
// substitute clock.
#include <cstring>
#include <gtest/gtest.h>
#include <optional>
#include <sys/shm.h>
#include <unistd.h>

#include "framework/vt_action.h"
#include "framework/vt_clock.h"
#include "framework/vt_eps.h"
#include "framework/vt_module.h"
#include "framework/vt_parser.h"
#include "framework/zlog.h"
#include "table/port_monitor.h"
#include "table/power_status.h"
#include "table/radio_frq.h"
#include "table/table_actions.h"
#include "tests/framework/framework_fixture.h"

namespace
{
class PowerStatusTest : public ::testing::Test
{
  protected:
    // Resetting the status tables makes each test start with both powers off. The zlog setup
    // routes the userlog category, as bare message lines, to user.log, which the user-log test
    // reads back.
    void SetUp() override
    {
        sb.activate();
        table_power_status_reset();
        sb.write_file("/data/app/conf/zlog.conf", "[formats]\n"
                                                  "user = \"%m%n\"\n"
                                                  "[rules]\n"
                                                  "userlog.INFO \"/data/app/log/user.log\"; user\n");
        ASSERT_EQ(zlog_init("/data/app/conf/zlog.conf"), 0);
        // g_userlog must name the category before any setter logs. TearDown clears it after
        // zlog_fini so no later call uses a finished category.
        g_userlog = zlog_get_category("userlog");
    }
    void TearDown() override
    {
        zlog_fini();
        g_userlog = nullptr;
    }
    Sandbox sb;
    // LogCapture collects the framework log that the refusal test searches for its message.
    LogCapture log;
};

TEST_F(PowerStatusTest, BothStartOffAndRefuseFourAndAbove)
{
    EXPECT_EQ(table_get_wifi_power_status(), POWER_STATUS_OFF);
    EXPECT_EQ(table_get_radio_power_status(), POWER_STATUS_OFF);
    EXPECT_EQ(table_set_radio_power_status(POWER_STATUS_ON), 0);
    // A value of four or more is refused with -1 and leaves the stored status unchanged, so the
    // radio still reads ON.
    EXPECT_EQ(table_set_radio_power_status(4), -1);
    EXPECT_EQ(table_get_radio_power_status(), POWER_STATUS_ON);
    EXPECT_EQ(table_set_wifi_power_status(1), 0);
    EXPECT_EQ(table_set_wifi_power_status(7), -1);
    EXPECT_EQ(table_get_wifi_power_status(), 1u);
    EXPECT_TRUE(log.contains("ePowerStatus not valid value"));
}

TEST_F(PowerStatusTest, WifiOnAndOffGoToTheUserLog)
{
    table_set_wifi_power_status(POWER_STATUS_ON);
    table_set_wifi_power_status(0);
    table_set_wifi_power_status(POWER_STATUS_OFF);
    table_set_radio_power_status(POWER_STATUS_ON); // the radio has no user-log line
    // The three Wi-Fi calls give only these two lines, and the radio call adds none.
    EXPECT_EQ(sb.read_file("/data/app/log/user.log"), "Wifi Connect\nWifi Disconnect\n");
}

// The LED brightness is checked first: any nonzero value means ON, so "25" counts as lit.
// Otherwise, a running udhcpc, hostapd or wpa_supplicant gives ON, and any other process, such as
// sshd, leaves it OFF.
TEST_F(PowerStatusTest, ProbeReadsTheLightThenTheProcesses)
{
    struct {
        const char *brightness; // nullptr: no LED file
        const char *process;    // nullptr: none of the three runs
        uint32_t want;
    } cases[] = {
        {nullptr, nullptr, POWER_STATUS_OFF}, {"255\n", nullptr, POWER_STATUS_ON},
        {"0\n", nullptr, POWER_STATUS_OFF},   {"0\n", "udhcpc", POWER_STATUS_ON},
        {"25\n", "hostapd", POWER_STATUS_ON}, {"0\n", "wpa_supplicant", POWER_STATUS_ON},
        {"0\n", "sshd", POWER_STATUS_OFF},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.brightness ? c.brightness : "-") + (c.process ? c.process : "-"));
        // The previous row's files are removed so each row sees only its own LED and process;
        // unlink of a missing file simply fails.
        unlink((sb.root() + "/sys/class/leds/LED23/brightness").c_str());
        unlink((sb.root() + "/proc/4242/stat").c_str());
        if (c.brightness != nullptr) {
            sb.write_file("/sys/class/leds/LED23/brightness", c.brightness);
        }
        if (c.process != nullptr) {
            sb.write_file("/proc/4242/stat", std::string("4242 (") + c.process + ") S 1 1 1");
        }
        EXPECT_EQ(table_probe_wifi_power_status(), c.want);
    }
}

TEST_F(PowerStatusTest, MailAlertFlagIsOneOnlyForOne)
{
    // Only exactly 1 is kept as 1; any other value, such as 5, reads back as 0.
    table_set_mail_alert_flag(1);
    EXPECT_EQ(table_get_mail_alert_flag(), 1u);
    table_set_mail_alert_flag(5);
    EXPECT_EQ(table_get_mail_alert_flag(), 0u);
}

class TableActionTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        sb.activate();
        // The manual clock replaces real time, so actions are due only when tick advances it.
        vt_clock_manual_install({1000000, 0});
        ASSERT_EQ(module_init(0, 456, 167, 392), 0);
        ASSERT_EQ(table_register_action_types(), 0);
        ASSERT_EQ(vt_eps_init(3, &misc), 0);
        // The action count after setup becomes the baseline, so later checks count only the
        // actions a test leaves in use.
        base = vt_action_in_use_count();
    }
    void TearDown() override
    {
        // Both ring segments attached by vt_eps_init are detached before the endpoint and
        // framework state is reset.
        shmdt(misc.to_mng);
        shmdt(misc.to_mod);
        vt_eps_detach_all();
        vt_log_detach_ring();
        vt_action_type_reset();
        vt_cmd_parser_reset();
        vt_clock_set_source(nullptr);
    }
    // Each tick advances the clock by 100000 and then repeats module_run_pass while it returns 0,
    // so all work due at that time runs before the next advance.
    void tick(int n = 1)
    {
        for (int i = 0; i < n; ++i) {
            vt_clock_manual_advance(100000);
            while (module_run_pass() == 0) {
            }
        }
    }
    // The header plus 64 payload bytes are copied out before the slot is released. An empty ring
    // (a nonzero return) gives nullopt.
    std::optional<vt_cmd_pkg> recv()
    {
        const uint8_t *slot = nullptr;
        if (vt_ring_recv(misc.to_mod, &slot) != 0) {
            return std::nullopt;
        }
        vt_cmd_pkg p{};
        std::memcpy(&p, slot, VT_CMD_HEAD_LEN + 64);
        vt_ring_release(misc.to_mod);
        return p;
    }
    Sandbox sb;
    LogCapture log;
    vt_eps misc{};
    uint32_t base = 0;
};

TEST_F(TableActionTest, RadioFrequencyReachesTheRadioOnce99TicksLaterAndTheAnswerReleases)
{
    ASSERT_EQ(set_radio_frequency_for_vt_ronly_action_init(450.5f), 0);
    tick(50);
    ASSERT_EQ(set_radio_frequency_for_vt_ronly_action_init(463.125f), 0);
    // The first action started at tick 0, so after 50 + 48 = 98 ticks nothing has been sent; the
    // next tick, 99, delivers it.
    tick(48);
    EXPECT_FALSE(recv());
    // Both actions send the frequency stored last.
    tick(1);
    auto first = recv();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->cmd_id, MISC_SET_RONLY_FRQ);
    ASSERT_EQ(first->cmd_len, 4u);
    float f = 0;
    std::memcpy(&f, first->cmd_dat, 4);
    EXPECT_FLOAT_EQ(f, 463.125f);
    // An answer carrying the first action's act_id releases that action.
    vt_cmd_pkg ans = make_pkg(VT_CMD_TYPE_ANSWER, first->act_id, 55, std::string("\x01\0\0\0", 4));
    ASSERT_EQ(vt_ring_send(misc.to_mng, &ans), 0);
    // The second action started at tick 50, so it is due at 50 + 99 = 149, which is exactly where
    // these 50 ticks end.
    tick(50);
    auto second = recv();
    ASSERT_TRUE(second);
    std::memcpy(&f, second->cmd_dat, 4);
    EXPECT_FLOAT_EQ(f, 463.125f);
    EXPECT_EQ(vt_action_in_use_count(), base + 1); // the second waits for its answer
    // A misc that never answers does not keep the action for ever.
    tick(80);
    EXPECT_EQ(vt_action_in_use_count(), base);
}

TEST_F(TableActionTest, PortWatchdogLivesWhileKeepAlivesComeWithin80Ticks)
{
    const uint32_t pair[2] = {2, 3};
    uint32_t seen[2] = {};
    EXPECT_FALSE(port_monitor_active(seen));
    ASSERT_EQ(mng_init__monitor_data_source_io(pair), 0);
    for (int i = 0; i < 3; ++i) {
        // Each keep-alive comes 79 ticks after the last, inside the 80-tick limit, so the watchdog
        // stays active and records the port pair.
        tick(79);
        ASSERT_TRUE(port_monitor_active(seen));
        ASSERT_EQ(mng_init__monitor_data_source_io(pair), 0); // keep-alive
    }
    EXPECT_EQ(seen[0], 2u);
    EXPECT_EQ(seen[1], 3u);
    EXPECT_EQ(vt_action_in_use_count(), base + 1);
    tick(79);
    EXPECT_TRUE(port_monitor_active(nullptr));
    // 79 ticks after the last keep-alive it is still active. The 80th tick ends it and returns its
    // action, bringing the count back to the baseline.
    tick(1);
    EXPECT_FALSE(port_monitor_active(nullptr));
    EXPECT_EQ(vt_action_in_use_count(), base);
}
} // namespace
