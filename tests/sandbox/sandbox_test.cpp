/*
 * Checks the sandbox that other tests run in. Once activated, system commands go to stubs that
 * record each argument vector and change nothing, and a stub can be given its own script. The test
 * expects the sandbox's shared-memory segments and directory tree to be gone after it is
 * destroyed.
 */
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/ipc.h>
#include <sys/shm.h>

#include "framework/vt_ipc_keys.h"
#include "framework/vt_shm.h"
#include "sys/sys_cmd.h"
#include "tests/support/sandbox.h"

namespace fs = std::filesystem;

TEST(Sandbox, StubsRecordArgumentVectorsAndChangeNothing)
{
    Sandbox sb;
    sb.activate();
    EXPECT_EQ(sys_cmd_argv({"reboot"}), 0);
    // Shell metacharacters, a tab, a backslash and a newline must each come back inside the single
    // recorded argument they were passed in.
    EXPECT_EQ(sys_cmd_argv({"iptables", "-A", "INPUT", "-s", "1.2.3.4;touch /tmp/x", "a\tb\\c\nd"}), 0);
    EXPECT_EQ(sys_cmd_shell("hwclock -w"), 0);
    auto all = sb.calls();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0], (std::vector<std::string>{"reboot"}));
    EXPECT_EQ(all[1],
              (std::vector<std::string>{"iptables", "-A", "INPUT", "-s", "1.2.3.4;touch /tmp/x", "a\tb\\c\nd"}));
    EXPECT_EQ(sb.calls("hwclock").size(), 1u);

    // The stub prints a line and exits 1, so the capture call returns the exit status 1 and keeps
    // the printed output with its newline.
    sb.set_stub("ping", "echo '64 bytes from 1.1.1.1'; exit 1\n");
    std::string out;
    EXPECT_EQ(sys_cmd_capture_argv({"ping", "-c", "1", "x"}, out), 1);
    EXPECT_EQ(out, "64 bytes from 1.1.1.1\n");

    // date reads the clock but never sets it.
    EXPECT_EQ(sys_cmd_capture_argv({"date", "-u", "+%Y"}, out), 0);
    EXPECT_GE(std::atoi(out.c_str()), 2024);
    EXPECT_EQ(sys_cmd_argv({"date", "-s", "2001-01-01"}), 0);
    EXPECT_EQ(sb.calls("date").back(), (std::vector<std::string>{"date", "-s", "2001-01-01"}));

    // The root script is run as a command under the sandbox root and is recorded by its base name,
    // "wifi.sh".
    sb.add_root_script("/etc/init.d/wifi.sh");
    EXPECT_EQ(sys_cmd_shell((sb.root() + "/etc/init.d/wifi.sh start").c_str()), 0);
    EXPECT_EQ(sb.calls("wifi.sh").back(), (std::vector<std::string>{"wifi.sh", "start"}));
}

TEST(Sandbox, TeardownRemovesSegmentsAndTree)
{
    std::string root;
    int shmid = -1;
    {
        Sandbox sb;
        sb.activate();
        root = sb.root();
        ASSERT_TRUE(fs::is_directory(sb.path("/data/app/conf")));
        ASSERT_TRUE(fs::is_directory(sb.path("/update/hw")));
        vt_shm_seg seg{};
        // The key file is created inside the sandbox, so attaching works without touching the real
        // system path.
        ASSERT_EQ(vt_shm_attach(VT_EPS_KEY_FILE, VT_EPS_TO_MNG_PROJ + 1, 4096, &seg), 0);
        shmid = seg.shmid;
        EXPECT_EQ(seg.nattch, 1u);
        shmdt(seg.addr);
        struct shmid_ds ds {
        };
        ASSERT_EQ(shmctl(shmid, IPC_STAT, &ds), 0);
        // The key file lives inside the sandbox, never in the real /usr/share.
        EXPECT_TRUE(fs::exists(sb.path(VT_EPS_KEY_FILE)));
    }
    struct shmid_ds ds {
    };
    // After the sandbox's destructor has run, IPC_STAT on the old id must fail, which shows the
    // segment was removed.
    EXPECT_NE(shmctl(shmid, IPC_STAT, &ds), 0);
    EXPECT_FALSE(fs::exists(root));
}
