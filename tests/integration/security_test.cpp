// What a local user, a peer on the wrong ring or an imported configuration can
// reach through the real manager: nothing outside its own files and rings.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sstream>
#include <string>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "framework/vt_command.h"
#include "framework/vt_eps.h"
#include "framework/vt_ipc_keys.h"
#include "framework/vt_shm.h"
#include "sys/sys_cmd.h"
#include "tests/integration/integration_util.h"
#include "tests/support/mng_fixture.h"

using namespace std::chrono_literals;

namespace
{
MngOptions with_config(const std::function<void(json_t *)> &edit)
{
    MngOptions o;
    o.config = factory_config(edit);
    return o;
}

// Waits until `pred` holds or `timeout` passes.
bool eventually(const std::function<bool()> &pred, std::chrono::milliseconds timeout)
{
    auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        if (pred()) {
            return true;
        }
        std::this_thread::sleep_for(20ms);
    }
    return pred();
}

// Mode and group of the manager's command ring towards cgi.
struct shm_perm_view {
    unsigned mode;
    gid_t gid;
};
std::optional<shm_perm_view> ring_perm(const std::string &root)
{
    key_t key = ftok((root + VT_EPS_KEY_FILE).c_str(), VT_EPS_TO_MNG_PROJ + 6);
    int id = key == -1 ? -1 : shmget(key, 0, 0);
    struct shmid_ds ds {
    };
    if (id < 0 || shmctl(id, IPC_STAT, &ds) != 0) {
        return std::nullopt;
    }
    return shm_perm_view{ds.shm_perm.mode & 0777u, ds.shm_perm.gid};
}

// Runs mngctl as uid 65534 with group `gid` and no other group.
int mngctl_as_nobody(const std::string &root, gid_t gid, const std::vector<std::string> &args, std::string &out)
{
    std::vector<std::string> argv = {"setpriv", "--reuid=65534", "--regid=" + std::to_string(gid), "--clear-groups"};
    // mngctl behind the board build's launcher, when there is one.
    std::vector<std::string> tool = {std::string(MNG_BIN_DIR) + "/mngctl", "--root", root};
    tool.insert(tool.end(), args.begin(), args.end());
    for (const std::string &word : launched(tool)) {
        argv.push_back(word);
    }
    return sys_cmd_capture_argv(argv, out);
}
} // namespace

// A configuration that names a system file as its log file (an import can
// carry one) never gets that file opened: the collector writes to the log
// folder, and a line break in a logged text cannot add a line of its own.
TEST(Security, ConfiguredLogFileOutsideTheLogFolderIsNeverWritten)
{
    MngHarness mng;
    MngOptions o = with_config([](json_t *root) { json_object_set_new(root, "LogFile", json_string("/etc/passwd")); });
    o.files = {{"/etc/passwd", "root:x:0:0:root:/root:/bin/sh\n"}};
    ASSERT_TRUE(mng.start(o));
    // A path with a line break in a push request is logged on one line.
    const std::string forged = "/mnt/x\nw::0:0::/:/bin/sh\n";
    ASSERT_EQ(mng.peer(4).ask(5, 356, Payload().strn(256, forged).strn(256, forged).u32(1)), 0);
    Sandbox &sb = mng.sandbox();
    ASSERT_TRUE(eventually(
        [&] { return sb.read_file("/data/app/log/q19.log").find("x\\nw::0:0") != std::string::npos; }, 5000ms))
        << sb.read_file("/data/app/log/q19.log");
    EXPECT_EQ(sb.read_file("/data/app/log/q19.log").find("\nw::0:0"), std::string::npos);
    EXPECT_EQ(sb.read_file("/etc/passwd"), "root:x:0:0:root:/root:/bin/sh\n");
}

// A family's ids are taken only from the modules that ask for them: a web id
// on gnss's ring, or a shared-device request on gnss's ring naming ui, runs
// nothing and answers nobody.
TEST(Security, AskOnTheRingOfAnotherFamilyIsRefusedWithoutAnswer)
{
    MngHarness mng;
    ASSERT_TRUE(mng.start());
    ASSERT_EQ(mng.peer(1).ask(31, 26), 0);                   // web: get the PDOP mask
    ASSERT_EQ(mng.peer(1).ask(32, 28, Payload().u32(5)), 0); // shared device set, naming ui
    ASSERT_EQ(mng.peer(4).ask(33, 26), 0);                   // web id from file
    auto answer_to_these = [](const PeerPacket &p) {
        return p.cmd_type == VT_CMD_TYPE_ANSWER && p.act_id >= 31 && p.act_id <= 33;
    };
    for (uint32_t mod : {1u, 4u, 5u, 6u}) {
        EXPECT_FALSE(mng.peer(mod).recv_if(answer_to_these, 500ms)) << "module " << mod;
    }
    EXPECT_TRUE(eventually(
        [&] { return mng.output().find("command 26 from module gnss(1) refused") != std::string::npos; }, 2000ms));
    EXPECT_NE(mng.output().find("command 28 from module gnss(1) refused"), std::string::npos);
    // The module the family names is still served.
    ASSERT_EQ(mng.peer(6).ask(34, 26), 0);
    EXPECT_TRUE(mng.peer(6).recv_cmd(48, 2000ms));
    ASSERT_EQ(mng.peer(5).ask(35, 28, Payload().u32(5)), 0);
    EXPECT_TRUE(mng.peer(5).recv_cmd(50, 2000ms));
}

// The rings are the manager's and its group's (0660): another local user
// cannot attach them; a user in the group named by "IpcGroup" can.
TEST(Security, RingsAreClosedToUsersOutsideTheirGroup)
{
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root to run a tool as another user";
    }
    struct group *ng = getgrnam("nogroup");
    if (ng == nullptr) {
        GTEST_SKIP() << "no group \"nogroup\"";
    }
    const gid_t nogroup = ng->gr_gid;
    for (bool grouped : {false, true}) {
        SCOPED_TRACE(grouped ? "IpcGroup nogroup" : "default group");
        MngHarness mng;
        MngOptions o = with_config([grouped](json_t *root) {
            if (grouped) {
                json_object_set_new(root, "IpcGroup", json_string("nogroup"));
            }
        });
        o.peers = {1, 2, 3, 4, 5};
        ASSERT_TRUE(mng.start(o));
        // Let another user reach the key files (the sandbox root is private).
        ASSERT_EQ(chmod(mng.root().c_str(), 0755), 0);
        ASSERT_TRUE(eventually(
            [&] {
                auto p = ring_perm(mng.root());
                return p && p->gid == (grouped ? nogroup : 0);
            },
            3000ms));
        auto perm = ring_perm(mng.root());
        ASSERT_TRUE(perm);
        EXPECT_EQ(perm->mode, 0660u);
        struct stat st {
        };
        ASSERT_EQ(stat((mng.root() + VT_EPS_KEY_FILE).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0022, 0u); // no other user can replace a key file

        std::string out;
        int rc = mngctl_as_nobody(mng.root(), nogroup, {"--as", "cgi", "ask", "26", "--wait", "2"}, out);
        if (grouped) {
            EXPECT_EQ(rc, 0) << out;
            EXPECT_NE(out.find("cmd_id=48"), std::string::npos) << out;
        } else {
            EXPECT_NE(rc, 0) << out;
            EXPECT_EQ(out.find("cmd_id=48"), std::string::npos) << out;
        }
        mng.stop();
    }
}

// Every program a test runs has a HOME inside its sandbox (some, like
// ncftpput, write under it).
TEST(Security, ProgramsRunWithTheSandboxHome)
{
    MngHarness mng;
    ASSERT_TRUE(mng.start());
    std::ifstream env("/proc/" + std::to_string(mng.pid()) + "/environ", std::ios::binary);
    std::stringstream ss;
    ss << env.rdbuf();
    std::string text = ss.str();
    std::replace(text.begin(), text.end(), '\0', '\n');
    EXPECT_NE(text.find("\nHOME=" + mng.root() + "/.home\n"), std::string::npos);
    std::string out;
    ASSERT_EQ(sys_cmd_capture_argv({"sh", "-c", "printf %s \"$HOME\""}, out), 0);
    const struct passwd *pw = getpwuid(getuid());
    ASSERT_NE(pw, nullptr);
    EXPECT_NE(out, pw->pw_dir);
    EXPECT_EQ(out.rfind(std::filesystem::temp_directory_path().string(), 0), 0u) << out;
}
