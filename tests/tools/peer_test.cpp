#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <sys/shm.h>

#include "framework/vt_module_ids.h"
#include "tests/tools/tools_fixture.h"
#include "tools/peer/peer.h"
#include "tools/peer/rings.h"

namespace
{
Bytes pattern(size_t n, uint8_t seed)
{
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) {
        b[i] = static_cast<uint8_t>(i * 7 + seed);
    }
    return b;
}

// cgi asks the echo manager to forward `cmd` with `param` to gnss under an
// action armed `ticks`.
Bytes forward_to_gnss(uint32_t cmd, uint32_t ticks, const Bytes &param)
{
    return Payload().u32(VT_MOD_ID_CGI).u32(VT_MOD_ID_GNSS).u32(cmd).u32(ticks).bytes(param);
}

using PeerTest = EchoManagerTest;
} // namespace

// Three modules ask at once; each ask arrives with its header and payload as
// sent (up to the largest packet) and each answer comes back to its asker only.
TEST_F(PeerTest, AskReachesManagerIntactAndAnswerReturnsToTheAsker)
{
    struct Case {
        uint32_t mod;
        uint32_t act;
        size_t extra;
    };
    const Case cases[] = {
        {VT_MOD_ID_GNSS, 0, 0},
        {VT_MOD_ID_UI, 77, 100},
        {VT_MOD_ID_CGI, 0xFFFFFFF0u, VT_CMD_DAT_MAX - 12}, // the echo fills a whole slot
    };
    for (const Case &c : cases) {
        Bytes ask = Payload().u32(c.mod).bytes(pattern(c.extra, static_cast<uint8_t>(c.mod)));
        ASSERT_EQ(mng.peer(c.mod).ask(c.act, ECHO_CMD, ask), 0);
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(get_app_name(c.mod));
        std::optional<PeerPacket> a = mng.peer(c.mod).recv(2000ms);
        ASSERT_TRUE(a);
        EXPECT_EQ(a->cmd_type, static_cast<uint32_t>(VT_CMD_TYPE_ANSWER));
        EXPECT_EQ(a->act_id, c.act);
        EXPECT_EQ(a->cmd_id, static_cast<uint32_t>(ECHO_ANSWER));
        ASSERT_EQ(a->cmd_len, 12 + c.extra);
        EXPECT_EQ(a->word(0), static_cast<uint32_t>(VT_CMD_TYPE_ASK));
        EXPECT_EQ(a->word(4), static_cast<uint32_t>(ECHO_CMD));
        EXPECT_EQ(a->word(8), 4 + c.extra);
        EXPECT_EQ(Bytes(a->data.begin() + 12, a->data.end()), pattern(c.extra, static_cast<uint8_t>(c.mod)));
        EXPECT_FALSE(mng.peer(c.mod).recv(0ms)) << "one answer per ask";
    }
    for (uint32_t id : {VT_MOD_ID_DSM, VT_MOD_ID_MISC, VT_MOD_ID_FILE}) {
        EXPECT_TRUE(mng.peer(id).received().empty()) << get_app_name(id);
    }
}

// gnss's rules decide what the manager relays to cgi: the rule's payload, its
// result word, or the manager's timeout result 3 when gnss stays silent or
// answers too late (the manager's own timer is not what is measured here). The forwarded ask reaches gnss with its
// parameter and an action id, which the rule's answer echoes.
TEST_F(PeerTest, ResponderRulesAnswerSilenceAndDelayWhileTheTestWaits)
{
    struct Case {
        const char *name;
        std::vector<PeerRule> rules;
        uint32_t ticks;
        Bytes relayed;
        std::chrono::milliseconds at_least;
        bool late_answer; // gnss answers after the manager gave up
    };
    const Case cases[] = {
        {"payload", {PeerRule::answer(44, 7, {1, 2, 3, 4, 5})}, 10, {1, 2, 3, 4, 5}, 0ms, false},
        {"result word", {PeerRule::result(44, 7, 2)}, 10, payload_result(2), 0ms, false},
        {"newer rule wins",
         {PeerRule::result(44, 7, 1), PeerRule::result(44, 7, 4)},
         10,
         payload_result(4),
         0ms,
         false},
        {"any command", {PeerRule::result(PeerRule::kAnyCmd, 7, 1)}, 10, payload_result(1), 0ms, false},
        {"other command only", {PeerRule::result(45, 7, 1)}, 2, payload_result(FORWARD_RESULT_TIMEOUT), 0ms, false},
        {"silent",
         {PeerRule::result(44, 7, 1), PeerRule::silence(44)},
         2,
         payload_result(FORWARD_RESULT_TIMEOUT),
         0ms,
         false},
        {"delayed within the wait", {PeerRule::result(44, 7, 1).after(150)}, 10, payload_result(1), 150ms, false},
        {"delayed past the wait",
         {PeerRule::result(44, 7, 1).after(350)},
         1,
         payload_result(FORWARD_RESULT_TIMEOUT),
         0ms,
         true},
    };
    Peer &gnss = mng.peer(VT_MOD_ID_GNSS);
    Peer &cgi = mng.peer(VT_MOD_ID_CGI);
    std::atomic<int> answers_sent{0};
    gnss.on_answer([&](const Peer &, const PeerPacket &, int rc) { answers_sent += rc == 0 ? 1 : 0; });
    uint32_t act = 100;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        gnss.clear_rules();
        gnss.clear();
        for (const PeerRule &r : c.rules) {
            gnss.respond(r);
        }
        int sent_before = answers_sent;
        ++act;
        auto t0 = Peer::Clock::now();
        ASSERT_EQ(cgi.ask(act, FORWARD_CMD, forward_to_gnss(44, c.ticks, {12})), 0);
        std::optional<PeerPacket> a = cgi.recv(2000ms);
        ASSERT_TRUE(a);
        EXPECT_GE(Peer::Clock::now() - t0, c.at_least);
        EXPECT_EQ(a->cmd_id, static_cast<uint32_t>(FORWARD_ANSWER));
        EXPECT_EQ(a->act_id, act);
        EXPECT_EQ(a->data, c.relayed);

        std::vector<PeerPacket> got = gnss.received();
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].cmd_type, static_cast<uint32_t>(VT_CMD_TYPE_ASK));
        EXPECT_EQ(got[0].cmd_id, 44u);
        EXPECT_NE(got[0].act_id, static_cast<uint32_t>(VT_ACT_ID_NONE));
        EXPECT_EQ(got[0].data, Bytes{12});
        if (c.late_answer) {
            // The late answer goes out, finds no action and is dropped.
            auto deadline = Peer::Clock::now() + 1000ms;
            while (answers_sent == sent_before && Peer::Clock::now() < deadline) {
                std::this_thread::sleep_for(5ms);
            }
            EXPECT_EQ(answers_sent, sent_before + 1);
            EXPECT_FALSE(cgi.recv(150ms)) << "a second answer for one request";
        }
    }
}

// A notification (no action id) is received and recorded but never answered,
// even when a rule names its command.
TEST_F(PeerTest, NotificationsAreRecordedNotAnswered)
{
    Peer &gnss = mng.peer(VT_MOD_ID_GNSS);
    Peer &cgi = mng.peer(VT_MOD_ID_CGI);
    std::atomic<int> answers{0};
    gnss.on_answer([&](const Peer &, const PeerPacket &, int) { ++answers; });
    gnss.respond(PeerRule::result(44, 7, 1));
    ASSERT_EQ(cgi.ask(1, NOTIFY_CMD, Payload().u32(VT_MOD_ID_GNSS).u32(44).u8(9)), 0);
    // A forwarded ask behind it: gnss reads its ring in order, so once this
    // one is answered the notification has long been handled.
    ASSERT_EQ(cgi.ask(2, FORWARD_CMD, forward_to_gnss(44, 10, {12})), 0);
    std::optional<PeerPacket> a = cgi.recv_cmd(FORWARD_ANSWER, 2000ms);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->data, payload_result(1));
    EXPECT_EQ(answers, 1);

    std::vector<PeerPacket> got = gnss.received();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].act_id, static_cast<uint32_t>(VT_ACT_ID_NONE));
    EXPECT_EQ(got[0].cmd_id, 44u);
    EXPECT_EQ(got[0].data, Bytes{9});
    EXPECT_NE(got[1].act_id, static_cast<uint32_t>(VT_ACT_ID_NONE));
}

// An ask nobody answers lets the deadline expire; a filtered receive leaves
// the packets it skips queued in order.
TEST_F(PeerTest, DeadlineExpiresWithoutAnswerAndFilteredReceiveKeepsTheRest)
{
    Peer &cgi = mng.peer(VT_MOD_ID_CGI);
    ASSERT_EQ(cgi.ask(5, UNKNOWN_CMD, Payload().u32(1)), 0);
    auto t0 = Peer::Clock::now();
    EXPECT_FALSE(cgi.recv(200ms));
    EXPECT_GE(Peer::Clock::now() - t0, 200ms);
    EXPECT_TRUE(cgi.received().empty());

    for (uint32_t act : {21u, 22u, 23u}) {
        ASSERT_EQ(cgi.ask(act, ECHO_CMD, Payload().u32(VT_MOD_ID_CGI)), 0);
    }
    std::optional<PeerPacket> last = cgi.recv_if([](const PeerPacket &p) { return p.act_id == 23; }, 2000ms);
    ASSERT_TRUE(last);
    std::optional<PeerPacket> first = cgi.recv(0ms), second = cgi.recv(0ms);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->act_id, 21u);
    EXPECT_EQ(second->act_id, 22u);
    EXPECT_EQ(cgi.received().size(), 3u);
}

// A peer attaches under the root it is given, whatever $MNG_ROOT says, and
// leaves $MNG_ROOT as it was; module ids outside 1..6 are refused.
TEST(PeerAttach, UnderAGivenRootOnlyForModulesOneToSix)
{
    Sandbox home, other;
    home.activate();
    Peer dsm;
    ASSERT_EQ(dsm.attach(VT_MOD_ID_DSM, other.root()), 0);
    EXPECT_STREQ(std::getenv("MNG_ROOT"), home.root().c_str());
    for (uint32_t i = 0; i < 3; ++i) {
        ASSERT_EQ(dsm.ask(i, 5, Payload().u32(i)), 0);
    }
    PeerRingState there = peer_ring_state(other.root(), VT_MOD_ID_DSM, true);
    EXPECT_TRUE(there.present);
    EXPECT_EQ(there.depth, 3u);
    EXPECT_FALSE(peer_ring_state(home.root(), VT_MOD_ID_DSM, true).present);
    EXPECT_EQ(dsm.attach(VT_MOD_ID_DSM, other.root()), -1) << "already attached";
    dsm.detach();

    for (uint32_t bad : {0u, 7u}) {
        Peer p;
        EXPECT_EQ(p.attach(bad), -1) << bad;
        EXPECT_EQ(p.ask(1, 1), -1);
    }
    EXPECT_EQ(peer_module_id("cgi"), 6);
    EXPECT_EQ(peer_module_id("3"), 3);
    EXPECT_EQ(peer_module_id("mng"), -1);
    EXPECT_EQ(peer_module_id("0"), -1);
}

// A packet whose length word lies beyond the slot (a broken sender) is copied
// only up to the slot's end, even in the ring's last slot, and shown as such.
TEST(PeerAttach, LengthBeyondTheSlotIsCutAtTheSlotEnd)
{
    Sandbox sb;
    sb.activate();
    vt_eps mng_side{};
    ASSERT_EQ(vt_eps_init(VT_MOD_ID_MISC, &mng_side), 0);
    vt_eps_ring *ring = mng_side.to_mod;
    ring->rd_sp = VT_EPS_SLOT_NUM - 1;
    ring->wr_sp = VT_EPS_SLOT_NUM - 1;
    uint8_t *slot = ring->slots[VT_EPS_SLOT_NUM - 1];
    const uint32_t head[4] = {VT_CMD_TYPE_ASK, 9, 44, 0xFFFFFFFFu};
    std::memcpy(slot, head, sizeof(head));
    std::memset(slot + VT_CMD_HEAD_LEN, 0xab, VT_CMD_DAT_MAX);
    ring->wr_sp.store(0, std::memory_order_release);

    Peer misc;
    ASSERT_EQ(misc.attach(VT_MOD_ID_MISC), 0);
    std::optional<PeerPacket> p = misc.recv(2000ms);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->cmd_len, 0xFFFFFFFFu);
    EXPECT_EQ(p->data, Bytes(VT_CMD_DAT_MAX, 0xab));
    EXPECT_EQ(ring->rd_sp.load(), 0u) << "the slot was released";
    EXPECT_NE(peer_format_packet("mng -> misc:", *p).find("cmd_len is beyond the slot; 7168 bytes shown"),
              std::string::npos);
    misc.detach();
    shmdt(mng_side.to_mod);
    shmdt(mng_side.to_mng);
}
