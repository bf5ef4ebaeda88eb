// The start-up steps through the real binary: the order each module gets its
// start-up commands in, and the steps the hardware description leaves out.
#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

#include "sys/sys_hw_file.h"
#include "tests/integration/integration_util.h"
#include "tests/support/mng_fixture.h"

using namespace std::chrono_literals;

namespace
{
// Start-up asks of the manager to module m (no answers), in arrival order,
// keeping only the ids of `wanted`; waits (bounded) until `n` of them came.
std::vector<uint32_t> asks(MngHarness &mng, uint32_t m, const std::vector<uint32_t> &wanted, size_t n = 0)
{
    auto end = std::chrono::steady_clock::now() + 3s;
    std::vector<uint32_t> out;
    do {
        out.clear();
        for (const PeerPacket &p : mng.peer(m).received()) {
            if (p.cmd_type == VT_CMD_TYPE_ASK && std::find(wanted.begin(), wanted.end(), p.cmd_id) != wanted.end()) {
                out.push_back(p.cmd_id);
            }
        }
        if (out.size() < n) {
            std::this_thread::sleep_for(10ms);
        }
    } while (out.size() < n && std::chrono::steady_clock::now() < end);
    return out;
}

// A platform-1 description: one UB370 board and a display, and with `extras`
// a modem, a radio, Wi-Fi and Bluetooth.
std::string hw_file(bool extras)
{
    std::string b(HW_FILE_SIZE, '\0');
    b.replace(HW_FILE_SERIAL_OFF, HW_FILE_SERIAL_LEN, "SN20002");
    b.replace(HW_FILE_CODE_OFF, HW_FILE_CODE_LEN, extras ? "1001090031120" : "1001090000000");
    return b;
}

TEST(StartUpSteps, EachModuleGetsItsStartUpCommandsInOrder)
{
    MngHarness mng;
    MngOptions o;
    o.hw = hw_file(true);
    ASSERT_TRUE(mng.start(o));
    EXPECT_EQ(asks(mng, 5, {49, 37, 46}, 3), (std::vector<uint32_t>{49, 37, 46}));
    // The time ask, the board's masks, then the position asks of the eight
    // streams stored as recording (opened again).
    EXPECT_EQ(asks(mng, 1, {36, 44, 46}, 11), (std::vector<uint32_t>{36, 44, 46, 36, 36, 36, 36, 36, 36, 36, 36}));
    EXPECT_EQ(asks(mng, 3, {48, 63}, 2), (std::vector<uint32_t>{48, 63}));
    EXPECT_EQ(asks(mng, 4, {35, 33, 46, 40}, 11), (std::vector<uint32_t>{35, 33, 46, 40, 40, 40, 40, 40, 40, 40, 40}));
    EXPECT_EQ(asks(mng, 2, {91, 106, 95}, 4), (std::vector<uint32_t>{91, 91, 106, 95}));
}

TEST(StartUpSteps, HardwareWithoutRadioModemWifiOrBluetoothSkipsTheirSteps)
{
    MngHarness mng;
    MngOptions o;
    o.hw = hw_file(false);
    o.config = factory_config([](json_t *root) {
        config_set(root, "ModuleList.misc.Radio.AutoPowerOn", "true");
        config_set(root, "ModuleList.misc.GPRSAccount.AutoPowerOn", "true");
    });
    ASSERT_TRUE(mng.start(o));
    // The user-log flags to file come after every start-up step.
    ASSERT_TRUE(mng.peer(4).recv_cmd(45, 3000ms)) << mng.output();
    // No Bluetooth name, Wi-Fi mode, radio or modem power-on, no Wi-Fi light.
    EXPECT_TRUE(asks(mng, 3, {48, 63, 64, 59, 61, 38}).empty());
    EXPECT_TRUE(asks(mng, 5, {37}).empty());
    // The board and the services are still brought up.
    EXPECT_EQ(asks(mng, 1, {44}, 1), std::vector<uint32_t>{44});
    EXPECT_NE(mng.output().find("radio num : 0"), std::string::npos);
}
} // namespace

// The start-up's local programs do not hold up the answers: a query waiting
// in cgi's ring when the manager starts is answered while the Ethernet script
// still runs (held here until the test lets it go); the firewall and the
// start-up's save follow once the script ends. The query is queued before the
// start so that it is there when the loop first runs, whatever the timing.
TEST(StartUpSteps, QueriesAreAnsweredWhileTheStartUpProgramsRun)
{
    MngHarness mng;
    std::string gate = mng.root() + "/.run/netconfig.go";
    struct OpenGate {
        std::string path;
        ~OpenGate() { std::ofstream{path}; } // never leave the script waiting
    } open_gate{gate};
    mng.sandbox().add_root_script("/etc/network/netconfig.sh",
                                  "for i in $(seq 200); do [ -f '" + gate + "' ] && break; sleep 0.05; done\n");
    ASSERT_EQ(mng.peer(6).ask(1, 26), 0);
    ASSERT_TRUE(mng.start());
    auto within_3s = [](const std::function<bool()> &done) {
        auto end = std::chrono::steady_clock::now() + 3s;
        while (!done() && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(10ms);
        }
        return done();
    };
    EXPECT_TRUE(mng.peer(6).recv_cmd(48, 3000ms)) << "no answer while netconfig.sh runs";
    EXPECT_TRUE(within_3s([&] { return !mng.sandbox().calls("netconfig.sh").empty(); }));
    EXPECT_TRUE(mng.sandbox().calls("iptables").empty());

    std::ofstream{gate};
    EXPECT_TRUE(within_3s([&] { return !mng.sandbox().calls("iptables").empty(); }));
    EXPECT_TRUE(within_3s([&] { return mng.sandbox().exists("/data/app/conf/backup.cfg"); }))
        << "the start-up's save did not come";
}
