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

class UserlogFlags : public MngFixture
{
  protected:
    MngOptions options() const override
    {
        MngOptions o;
        o.config = factory_config([](json_t *r) {
            json_object_set_new(json_object_get(r, "Userlog"), "power_on", json_false());
            json_object_set_new(json_object_get(r, "Userlog"), "sat_ready", json_false());
        });
        return o;
    }
};

TEST_F(UserlogFlags, FlagsReachDsmMiscAndFileAndPowerOnIsNotLogged)
{
    struct Dest {
        uint32_t mod, cmd;
    } dests[] = {{2, 95}, {3, 82}, {4, 45}};
    for (const Dest &d : dests) {
        auto p = mng.peer(d.mod).recv_cmd(d.cmd, 3000ms);
        ASSERT_TRUE(p) << d.mod;
        EXPECT_EQ(p->act_id, 0xFFFFFFFFu);
        ASSERT_EQ(p->data.size(), 13u);
        Bytes want(13, 1);
        want[0] = 0;
        want[2] = 0;
        EXPECT_EQ(p->data, want);
    }
    EXPECT_EQ(mng.sandbox().read_file("/data/app/log/userlog.log").find("Power on"), std::string::npos);
}

class NoUserlog : public MngFixture
{
  protected:
    MngOptions options() const override
    {
        MngOptions o;
        o.config = factory_config([](json_t *r) {
            json_object_del(r, "Userlog");
            json_object_set_new(r, "LogLevel", json_string("error"));
        });
        return o;
    }
};

TEST_F(NoUserlog, AllFlagsOnPowerOnLoggedAndErrorLevelInEveryRing)
{
    auto p = mng.peer(2).recv_cmd(95, 3000ms);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->data, Bytes(13, 1));
    EXPECT_TRUE(wait_for(
        [&] { return mng.sandbox().read_file("/data/app/log/userlog.log").find("Power on") != std::string::npos; },
        2000ms));
    setenv("MNG_ROOT", mng.root().c_str(), 1);
    for (uint32_t id = 0; id < 7; ++id) {
        vt_log_ring *ring = nullptr;
        ASSERT_EQ(vt_log_ring_attach(id, &ring), 0);
        EXPECT_EQ(ring->level, 7u) << id;
        EXPECT_EQ(ring->console, 1u) << id;
        shmdt(ring);
    }
    unsetenv("MNG_ROOT");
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

TEST_F(BigLogFile, IsEmptiedAndRefilled)
{
    EXPECT_TRUE(wait_for([&] { return fs::file_size(mng.sandbox().path("/data/app/log/q19.log")) < 1048576; }, 3000ms));
}
