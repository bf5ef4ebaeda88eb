#include <atomic>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <unistd.h>

#include "framework/log_mng.h"
#include "framework/vt_log.h"
#include "framework/vt_module_ctx.h"
#include "sys/sys_cmd.h"
#include "tests/support/module_state.h"
#include "tests/support/sandbox.h"

class LogMngTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        sb.activate();
        for (uint32_t id = 0; id < 7; ++id) {
            ASSERT_EQ(vt_log_ring_attach(id, &rings[id]), 0);
        }
    }
    void TearDown() override { module_state_reset(); }
    Sandbox sb;
    vt_log_ring *rings[7] = {};
};

TEST_F(LogMngTest, LevelNamesMapToThresholds)
{
    struct Case {
        const char *name;
        int level;
    } cases[] = {{"default", 4}, {"debug", 4}, {"info", 5}, {"warn", 6}, {"error", 7}, {"ERROR", -1}, {"", -1}};
    for (const Case &c : cases) {
        EXPECT_EQ(log_level_from_name(c.name), c.level) << c.name;
    }
}

TEST_F(LogMngTest, CopiesEveryModuleInIdOrderIncludingWrappedText)
{
    ASSERT_EQ(log_mng_open(VT_LOG_ERROR, 0, "/data/app/log/q19.log"), 0);
    for (vt_log_ring *r : rings) {
        EXPECT_EQ(r->level, static_cast<uint32_t>(VT_LOG_ERROR));
        EXPECT_EQ(r->console, 0u);
    }
    vt_log_ring_append(rings[6], "six\n", 4);
    vt_log_ring_append(rings[1], "one\n", 4);
    // Module 3: text that wraps around the end of its buffer.
    rings[3]->rd_off = 4090;
    rings[3]->wr_off = 4090;
    vt_log_ring_append(rings[3], "wrapped-three\n", 14);
    EXPECT_EQ(log_mng_task(), 0);
    EXPECT_EQ(log_mng_task(), -1); // nothing new
    EXPECT_EQ(sb.read_file("/data/app/log/q19.log"), "one\nwrapped-three\nsix\n");

    // A line that ends exactly at the buffer's end, then the next wraps.
    rings[2]->rd_off = rings[2]->wr_off = 4092;
    vt_log_ring_append(rings[2], "abc\n", 4);
    EXPECT_EQ(log_mng_task(), 0);
    vt_log_ring_append(rings[2], "def\n", 4);
    EXPECT_EQ(log_mng_task(), 0);
    EXPECT_EQ(sb.read_file("/data/app/log/q19.log"), "one\nwrapped-three\nsix\nabc\ndef\n");
}

TEST_F(LogMngTest, ThresholdFromCollectorMakesWritersDropLowerLevels)
{
    ASSERT_EQ(log_mng_open(VT_LOG_ERROR, 0, "/data/app/log/q19.log"), 0);
    ASSERT_EQ(init_module_contex(0), 0);
    VT_LOG(VT_LOG_WARN, "dropped\n");
    VT_LOG(VT_LOG_ERROR, "kept\n");
    EXPECT_EQ(log_mng_task(), 0);
    std::string text = sb.read_file("/data/app/log/q19.log");
    EXPECT_EQ(text.find("dropped"), std::string::npos);
    EXPECT_NE(text.find("[ ERROR ] mng  "), std::string::npos);
    EXPECT_NE(text.find(" : kept\n"), std::string::npos);
}

TEST_F(LogMngTest, FileAboveTenMegabytesIsEmptied)
{
    sb.write_file("/data/app/log/q19.log", std::string(kLogFileLimit, 'x'));
    ASSERT_EQ(log_mng_open(VT_LOG_DEBUG, 1, "/data/app/log/q19.log"), 0);
    EXPECT_EQ(log_mng_task(), -1); // exactly 10 MB is kept
    vt_log_ring_append(rings[0], "new\n", 4);
    EXPECT_EQ(log_mng_task(), 0); // now above: emptied
    EXPECT_EQ(sb.read_file("/data/app/log/q19.log").size(), 0u);
    vt_log_ring_append(rings[0], "next\n", 5);
    EXPECT_EQ(log_mng_task(), 0);
    EXPECT_EQ(sb.read_file("/data/app/log/q19.log"), "next\n");
}

TEST_F(LogMngTest, UnopenableLogFileFails)
{
    EXPECT_EQ(log_mng_open(VT_LOG_DEBUG, 1, "/no/such/dir/q19.log"), -1);
}

// The collector appends only to a file of its own directly inside the log
// folder: no other path, no symlink, no file with a second name. Whatever a
// configuration names, nothing outside is opened, created or changed.
TEST_F(LogMngTest, LogFileIsOnlyAFileOfOursInsideTheLogFolder)
{
    sb.write_file("/etc/passwd", "root:x:0:0:root:/root:/bin/sh\n");
    ASSERT_EQ(symlink(sb.path("/etc/passwd").c_str(), sb.path("/data/app/log/link.log").c_str()), 0);
    ASSERT_EQ(link(sb.path("/etc/passwd").c_str(), sb.path("/data/app/log/hard.log").c_str()), 0);
    std::filesystem::create_directories(sb.path("/data/app/log/sub"));
    const char *refused[] = {
        "/etc/passwd",
        "/data/app/log/../../../etc/passwd",
        "/data/app/log/sub/x.log",
        "/data/app/log/",
        "/data/app/log/link.log",
        "/data/app/log/hard.log",
        "/data/app/log/sub",
        "q19.log",
    };
    for (const char *path : refused) {
        EXPECT_EQ(log_mng_open(VT_LOG_DEBUG, 1, path), -1) << path;
    }
    vt_log_ring_append(rings[0], "w::0:0::/:/bin/sh\n", 18);
    log_mng_task();
    EXPECT_EQ(sb.read_file("/etc/passwd"), "root:x:0:0:root:/root:/bin/sh\n");
    EXPECT_FALSE(sb.exists("/data/app/log/sub/x.log"));

    ASSERT_EQ(log_mng_open(VT_LOG_DEBUG, 1, "/data/app/log/q19.log"), 0);
    EXPECT_EQ(log_mng_task(), 0);
    EXPECT_EQ(sb.read_file("/data/app/log/q19.log"), "w::0:0::/:/bin/sh\n");
}

// The collected log stays open for the manager's life: no program it starts,
// by any of the three runners, may inherit that descriptor (a long-running
// server started by the manager would hold the file forever).
TEST_F(LogMngTest, ChildrenInheritNoDescriptorOfTheCollector)
{
    ASSERT_EQ(log_mng_open(VT_LOG_DEBUG, 1, "/data/app/log/q19.log"), 0);
    const std::string list = "for f in /proc/$$/fd/*; do readlink \"$f\"; done";
    const std::string out_file = sb.path("/tmp/fds");
    struct Runner {
        const char *name;
        std::string (*run)(const std::string &list, const std::string &out_file);
    } runners[] = {
        {"argv",
         [](const std::string &l, const std::string &) {
             std::string out;
             sys_cmd_capture_argv({"sh", "-c", l}, out);
             return out;
         }},
        {"shell",
         [](const std::string &l, const std::string &f) {
             sys_cmd_shell((l + " > " + f).c_str());
             std::string out;
             sys_cmd_capture_argv({"cat", f}, out);
             return out;
         }},
        {"capture",
         [](const std::string &l, const std::string &) {
             std::string out;
             sys_cmd_capture(l.c_str(), out);
             return out;
         }},
    };
    for (const Runner &r : runners) {
        std::string fds = r.run(list, out_file);
        EXPECT_NE(fds.find("/dev/"), std::string::npos) << r.name << ": " << fds; // the listing ran
        EXPECT_EQ(fds.find("q19.log"), std::string::npos) << r.name << ": " << fds;
    }
}

namespace
{
std::atomic<int> g_stage{0};
// Runs inside vt_log, under the log lock: holds it until the test says so.
void hold_the_lock(int, const char *)
{
    if (g_stage.load() == 1) {
        g_stage.store(2);
        while (g_stage.load() != 3) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
}
} // namespace

// Worker threads write the manager's own ring under the log lock; the
// collector reads that ring under the same lock, so it waits for a writer
// that is in the middle of a line.
TEST_F(LogMngTest, CollectorReadsTheManagersRingUnderTheLogLock)
{
    ASSERT_EQ(log_mng_open(VT_LOG_DEBUG, 1, "/data/app/log/q19.log"), 0);
    g_stage.store(1);
    vt_log_set_observer(hold_the_lock);
    std::thread writer([] { vt_log(VT_LOG_INFO, "a line from a worker\n"); });
    while (g_stage.load() != 2) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::atomic<bool> collected{false};
    std::thread collector([&collected] {
        log_mng_task();
        collected.store(true);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(collected.load()) << "the collector read the ring while a writer held the lock";
    g_stage.store(3);
    writer.join();
    collector.join();
    vt_log_set_observer(nullptr);
    EXPECT_TRUE(collected.load());
}
