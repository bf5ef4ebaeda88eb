#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <unistd.h>

#include "framework/vt_module_ids.h"
#include "tests/tools/tools_fixture.h"
#include "tools/peer/rings.h"

namespace
{
std::set<int> segments_of(const std::set<pid_t> &creators)
{
    std::set<int> ids;
    for (const ShmSegment &s : shm_segments()) {
        if (creators.count(s.cpid) != 0) {
            ids.insert(s.shmid);
        }
    }
    return ids;
}

std::string read_source(const std::string &rel)
{
    std::ifstream f(std::string(MNG_SOURCE_DIR) + "/" + rel, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

std::vector<std::string> proc_environ(pid_t pid)
{
    std::ifstream f("/proc/" + std::to_string(pid) + "/environ", std::ios::binary);
    std::vector<std::string> out;
    std::string kv;
    while (std::getline(f, kv, '\0')) {
        out.push_back(kv);
    }
    return out;
}
} // namespace

// The manager is stopped by SIGTERM, or by SIGKILL when it ignores SIGTERM,
// and every segment that this process or the manager created is gone after
// the harness (the same census as `ipcs -m -p`).
TEST(MngFixtureMechanics, StopsTheManagerAndLeavesNoSegmentBehind)
{
    struct Case {
        std::vector<std::string> args;
        std::chrono::milliseconds grace;
        int status;
    };
    const Case cases[] = {
        {{}, 2000ms, 128 + SIGTERM},
        {{"--ignore-term"}, 200ms, 128 + SIGKILL},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.status);
        std::set<pid_t> creators = {getpid()};
        std::set<int> before = segments_of(creators);
        pid_t manager = -1;
        std::string root;
        {
            MngHarness h;
            MngOptions o = echo_manager_options();
            o.args = c.args;
            o.stop_grace = c.grace;
            ASSERT_TRUE(h.start(o));
            manager = h.pid();
            root = h.root();
            creators.insert(manager);
            // One round trip, so the manager also made its log ring.
            ASSERT_EQ(h.peer(VT_MOD_ID_CGI).ask(3, ECHO_CMD, Payload().u32(VT_MOD_ID_CGI)), 0);
            ASSERT_TRUE(h.peer(VT_MOD_ID_CGI).recv(2000ms));
            std::set<int> during = segments_of(creators);
            EXPECT_GE(during.size(), before.size() + 13) << "twelve rings and the manager's log ring";
            EXPECT_TRUE(peer_log_ring_state(root, VT_MOD_ID_MNG).present);

            h.stop();
            EXPECT_EQ(h.wait_exit(0ms), c.status);
        }
        EXPECT_EQ(segments_of(creators), before);
        EXPECT_FALSE(peer_ring_state(root, VT_MOD_ID_GNSS, true).present);
        EXPECT_FALSE(std::filesystem::exists(root));
        EXPECT_NE(kill(manager, 0), 0) << "the manager is gone";
    }
}

// The factory files of the source tree are installed into the root unless an
// option replaces one; the manager runs in the root (working directory,
// MNG_ROOT, the stubs first on PATH) with its output in the sandbox; the
// peers named are attached before the start and the others only on use.
TEST(MngFixtureMechanics, InstallsFilesAndRunsTheManagerInsideTheSandbox)
{
    MngHarness h;
    MngOptions o = echo_manager_options({VT_MOD_ID_GNSS});
    o.config = "{\"test\": 1}\n";
    ASSERT_TRUE(h.start(o));
    const std::string factory = read_source("etc/default.cfg");
    ASSERT_FALSE(factory.empty());
    EXPECT_NE(h.sandbox().read_file("/data/app/conf/q19.cfg"), factory) << "the option replaces the factory file";
    EXPECT_EQ(h.sandbox().read_file("/data/app/conf/default.cfg"), factory);
    EXPECT_EQ(h.sandbox().read_file("/update/hw/sys"), read_source("etc/hw/platform1.sys"));
    EXPECT_EQ(h.sandbox().read_file("/data/app/conf/zlog.conf"), read_source("etc/zlog.conf"));

    EXPECT_EQ(std::filesystem::read_symlink("/proc/" + std::to_string(h.pid()) + "/cwd").string(), h.root());
    std::vector<std::string> env = proc_environ(h.pid());
    auto has = [&](const std::string &prefix) {
        for (const std::string &kv : env) {
            if (kv.rfind(prefix, 0) == 0) {
                return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(has("MNG_ROOT=" + h.root()));
    EXPECT_TRUE(has("PATH=" + h.sandbox().stub_dir() + ":"));

    auto deadline = Peer::Clock::now() + 2000ms;
    while (h.output().find("echo manager ready") == std::string::npos && Peer::Clock::now() < deadline) {
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_NE(h.output().find("echo manager ready"), std::string::npos) << h.output();
    // Counted without taking the peers: gnss's ring holds the peer and the
    // manager, dsm's only the manager until its peer is first used.
    EXPECT_EQ(peer_ring_state(h.root(), VT_MOD_ID_GNSS, false).nattch, 2u);
    EXPECT_EQ(peer_ring_state(h.root(), VT_MOD_ID_DSM, false).nattch, 1u);
    h.peer(VT_MOD_ID_DSM);
    EXPECT_EQ(peer_ring_state(h.root(), VT_MOD_ID_DSM, false).nattch, 2u);
}

// The real manager, once it is built: it starts in the sandbox with the
// factory files and attaches its rings. Skips while build/bin/mng is missing.
class MngStart : public MngFixture
{
};

TEST_F(MngStart, AttachesItsRingsInTheSandbox)
{
    EXPECT_TRUE(peer_log_ring_state(mng.root(), VT_MOD_ID_MNG).present);
    for (uint32_t id = 1; id <= VT_MOD_ID_MAX; ++id) {
        EXPECT_GE(mng.peer(id).ring_attach_count(), 2u) << get_app_name(id);
    }
}

// mng-peers stands in for every module it is not told to skip: it answers
// an ask no simulator models with result 1 under the ask's own command id,
// leaves notifications unanswered, prints both directions with --packets, and
// stops on SIGTERM.
class MngPeersTool : public MngFixture
{
  protected:
    MngOptions options() const override { return echo_manager_options({VT_MOD_ID_CGI}); }
};

TEST_F(MngPeersTool, AnswersTheManagerWithResultOneAndPrintsThePackets)
{
    ChildProcess peers;
    std::string out = mng.root() + "/.run/peers.out";
    ASSERT_EQ(peers.start(launched({std::string(MNG_BIN_DIR) + "/mng-peers", "--root", mng.root(), "--skip", "cgi",
                                    "--packets"}),
                          sandbox_env(mng.root(), mng.sandbox().stub_dir()), mng.root(), out),
              "");
    Peer &cgi = mng.peer(VT_MOD_ID_CGI);
    ASSERT_EQ(cgi.ask(1, NOTIFY_CMD, Payload().u32(VT_MOD_ID_DSM).u32(95).strn(13, "")), 0);
    ASSERT_EQ(cgi.ask(2, FORWARD_CMD, Payload().u32(VT_MOD_ID_CGI).u32(VT_MOD_ID_GNSS).u32(44).u32(30).u8(12)), 0);
    std::optional<PeerPacket> a = cgi.recv_cmd(FORWARD_ANSWER, 4000ms);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->act_id, 2u);
    EXPECT_EQ(a->data, payload_result(1));

    peers.stop(2000ms);
    EXPECT_EQ(peers.wait_exit(0ms), 0);
    std::ifstream f(out);
    std::stringstream ss;
    ss << f.rdbuf();
    std::string text = ss.str();
    EXPECT_NE(text.find("attached as gnss dsm misc file ui under " + mng.root()), std::string::npos) << text;
    EXPECT_NE(text.find("mng -> dsm: ask act_id=none cmd_id=95 cmd_len=13"), std::string::npos) << text;
    EXPECT_EQ(text.find("dsm -> mng:"), std::string::npos) << text;
    size_t ask = text.find("mng -> gnss: ask act_id=");
    ASSERT_NE(ask, std::string::npos) << text;
    std::string act = text.substr(ask + std::string("mng -> gnss: ask act_id=").size());
    act = act.substr(0, act.find(' '));
    EXPECT_NE(text.find("gnss -> mng: answer act_id=" + act + " cmd_id=44 cmd_len=4\n  hex 0000: 01 00 00 00"),
              std::string::npos)
        << text;
}
