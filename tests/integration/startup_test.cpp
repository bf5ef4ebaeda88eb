// The manager's start-up through the real binary.
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <thread>

#include "framework/vt_log.h"
#include "sys/sys_cmd.h"
#include "tests/integration/integration_util.h"
#include "tests/support/mng_fixture.h"
#include <sys/shm.h>

using namespace std::chrono_literals;
namespace fs = std::filesystem;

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

// The manager has finished its start-up once it answers a request: it reads
// the rings only after the last start-up step.
void wait_start_up_done(MngHarness &mng)
{
    ASSERT_EQ(mng.peer(6).ask(77, 26), 0);
    ASSERT_TRUE(mng.peer(6).recv_if([](const PeerPacket &p) { return p.act_id == 77; }, 3000ms)) << mng.output();
}
} // namespace

TEST(MngCommandLine, UnknownOptionPrintsUsageAndExitsOne)
{
    Sandbox sb;
    sb.activate();
    std::string bin = std::string(MNG_BIN_DIR) + "/mng";
    ASSERT_TRUE(fs::exists(bin));
    int rc = sys_cmd_argv(launched({bin, "-x"}), {.out = (sb.root() + "/out").c_str(), .err = (sb.root() + "/err").c_str()});
    EXPECT_EQ(rc, 1);
    EXPECT_NE(sb.read_file("/err").find("mng -c configure.cfg\n"), std::string::npos);
}

TEST(MngStartUp, BadConfigurationWithoutFallbackExitsOne)
{
    MngHarness mng;
    MngOptions o;
    o.config = factory_config([](json_t *r) { json_object_set_new(r, "ConfigMagic", json_string("wrong")); });
    o.files = {{"/data/app/conf/default.cfg", *o.config}}; // the default is no better
    o.wait_attached = false;
    ASSERT_TRUE(mng.start(o));
    // No backup and no default beside it: nothing usable.
    auto rc = mng.wait_exit(5000ms);
    ASSERT_TRUE(rc.has_value()) << mng.output();
    EXPECT_EQ(*rc, 1);
    // It ends before any table is registered: the log task never ran.
    EXPECT_FALSE(mng.sandbox().exists("/data/app/log/q19.log") &&
                 !mng.sandbox().read_file("/data/app/log/q19.log").empty());
    EXPECT_NE(mng.output().find("mng init_config failure"), std::string::npos);
}

TEST(MngStartUp, ConfigPathFromTheCommandLineIsUsed)
{
    MngHarness mng;
    MngOptions o;
    o.args = {"-c", "/data/app/conf/other.cfg"};
    o.files = {{"/data/app/conf/other.cfg", factory_config([](json_t *r) {
                    json_object_set_new(r, "LogFile", json_string("/data/app/log/other.log"));
                })}};
    ASSERT_TRUE(mng.start(o));
    EXPECT_TRUE(wait_for([&] { return mng.sandbox().exists("/data/app/log/other.log"); }, 3000ms)) << mng.output();
    EXPECT_FALSE(mng.sandbox().exists("/data/app/log/q19.log"));
}

// The thirteen user-log switches reach dsm (95), misc (82) and file (45) as
// notifications, "Power on" goes to the user log only when its switch is on
// (a missing node means every switch on), and LogLevel and LogToConsole reach
// every module's log ring.
TEST(MngStartUp, UserlogSwitchesAndLogLevelReachThePeersAndTheRings)
{
    struct Case {
        const char *label;
        std::function<void(json_t *)> edit;
        Bytes flags;
        bool power_on;
        uint32_t ring_level; // "info" 5, "error" 7
    } cases[] = {
        {"power_on and sat_ready off",
         [](json_t *r) {
             json_object_set_new(json_object_get(r, "Userlog"), "power_on", json_false());
             json_object_set_new(json_object_get(r, "Userlog"), "sat_ready", json_false());
         },
         Bytes{0, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, false, 5},
        {"no Userlog node, LogLevel error",
         [](json_t *r) {
             json_object_del(r, "Userlog");
             json_object_set_new(r, "LogLevel", json_string("error"));
         },
         Bytes(13, 1), true, 7},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        MngHarness mng;
        MngOptions o;
        o.config = factory_config(c.edit);
        ASSERT_TRUE(mng.start(o));
        struct Dest {
            uint32_t mod, cmd;
        } dests[] = {{2, 95}, {3, 82}, {4, 45}};
        for (const Dest &d : dests) {
            auto p = mng.peer(d.mod).recv_cmd(d.cmd, 3000ms);
            ASSERT_TRUE(p) << d.mod;
            EXPECT_EQ(p->act_id, 0xFFFFFFFFu);
            EXPECT_EQ(p->data, c.flags) << d.mod;
        }
        wait_start_up_done(mng);
        EXPECT_EQ(mng.sandbox().read_file("/data/app/log/userlog.log").find("Power on") != std::string::npos,
                  c.power_on);
        // The harness's sandbox is this process's root: the rings are the manager's.
        for (uint32_t id = 0; id < 7; ++id) {
            vt_log_ring *ring = nullptr;
            ASSERT_EQ(vt_log_ring_attach(id, &ring), 0);
            EXPECT_EQ(ring->level, c.ring_level) << id;
            EXPECT_EQ(ring->console, 1u) << id;
            shmdt(ring);
        }
    }
}

class BigLogFile : public MngFixture
{
  protected:
    MngOptions options() const override
    {
        MngOptions o;
        o.files = {{"/data/app/log/q19.log", std::string(10 * 1048576 + 100, 'x')}};
        return o;
    }
};

// A log file above 10 MB is emptied, and the lines logged afterwards fill it
// again.
TEST_F(BigLogFile, IsEmptiedAndRefilled)
{
    const std::string log = "/data/app/log/q19.log";
    ASSERT_TRUE(wait_for([&] { return fs::file_size(mng.sandbox().path(log)) < 1048576; }, 3000ms));
    ASSERT_EQ(mng.peer(6).ask(5, 0), 0); // logged "command not valid : cmd = 0"
    EXPECT_TRUE(wait_for(
        [&] { return mng.sandbox().read_file(log).find("command not valid : cmd = 0") != std::string::npos; }, 3000ms));
    EXPECT_EQ(mng.sandbox().read_file(log).find("xxxxxxxx"), std::string::npos);
}
