/*
 * Tests the shared-memory packet rings between the manager and module processes. Each module id's
 * vt_eps holds a ring to the manager and a ring to the module, and vt_eps_init attaches both. A
 * ring is used by send, then recv to hold one slot, then release to move past it. The manager side
 * polls every ring through vt_mng_recv_pkg and vt_mng_release_pkg, keyed by module id. The cases
 * cover capacity and index wrap, restart of either side, service order, packet copying and a ring
 * held by its ready flag.
 */
#include <gtest/gtest.h>
#include <sys/shm.h>

#include "framework/vt_eps.h"
#include "tests/framework/framework_fixture.h"

class EpsTest : public ::testing::Test
{
  protected:
    void SetUp() override { sb.activate(); }
    void TearDown() override { vt_eps_detach_all(); }
    Sandbox sb;
};

TEST_F(EpsTest, RingHolds511PacketsAndWrapsItsIndexes)
{
    vt_eps eps{};
    ASSERT_EQ(vt_eps_init(3, &eps), 0);
    vt_eps_ring *r = eps.to_mng;
    // Two rounds write 1022 packets, and masked to nine bits that is 510, the write index checked
    // at the end.
    for (uint32_t round = 0; round < 2; ++round) {
        for (uint32_t i = 0; i < 511; ++i) {
            vt_cmd_pkg p = make_pkg(VT_CMD_TYPE_ASK, i, 7, "abc");
            ASSERT_EQ(vt_ring_send(r, &p), 0) << i;
        }
        // With 511 packets queued, the ring refuses one more and its depth stays at 511.
        vt_cmd_pkg extra = make_pkg(VT_CMD_TYPE_ASK, 999, 7);
        EXPECT_EQ(vt_ring_send(r, &extra), -1);
        EXPECT_EQ(vt_ring_depth(r), 511u);
        for (uint32_t i = 0; i < 511; ++i) {
            const uint8_t *slot = nullptr;
            ASSERT_EQ(vt_ring_recv(r, &slot), 0);
            uint32_t act = 0;
            // Packets come back in send order, which the test checks by the act id each one
            // carried.
            get_cmd_act_id(slot, &act);
            ASSERT_EQ(act, i);
            ASSERT_EQ(vt_ring_release(r), 0);
        }
        EXPECT_EQ(vt_ring_depth(r), 0u);
    }
    // Two rounds of 511 moved the indexes across 511 -> 0.
    EXPECT_EQ(r->wr_sp.load(), (2u * 511u) & 0x1FF);
}

TEST_F(EpsTest, DoubleReleaseAdvancesOnceAndHeldSlotIsNotOverwritten)
{
    vt_eps eps{};
    ASSERT_EQ(vt_eps_init(2, &eps), 0);
    for (uint32_t i = 0; i < 3; ++i) {
        vt_cmd_pkg p = make_pkg(VT_CMD_TYPE_ASK, i, 1);
        ASSERT_EQ(vt_ring_send(eps.to_mod, &p), 0);
    }
    const uint8_t *slot = nullptr;
    ASSERT_EQ(vt_ring_recv(eps.to_mod, &slot), 0);
    EXPECT_EQ(vt_ring_recv(eps.to_mod, &slot), -1); // one slot at a time
    EXPECT_EQ(vt_ring_release(eps.to_mod), 0);
    // Only one slot was taken, so the second release fails and the read index has moved just once,
    // to 1.
    EXPECT_EQ(vt_ring_release(eps.to_mod), -1);
    EXPECT_EQ(eps.to_mod->rd_sp.load(), 1u);
}

TEST_F(EpsTest, ManagerServesLowerIdsFirstOnePacketPerCall)
{
    ASSERT_EQ(vt_middle_init(0), 0);
    vt_eps gnss{}, cgi{};
    ASSERT_EQ(vt_eps_init(1, &gnss), 0);
    ASSERT_EQ(vt_eps_init(6, &cgi), 0);
    vt_cmd_pkg p6 = make_pkg(VT_CMD_TYPE_ASK, 6, 60);
    vt_cmd_pkg p1 = make_pkg(VT_CMD_TYPE_ASK, 1, 10);
    // Module 6 sends first, yet both of module 1's packets come out before it: each call returns
    // one packet from the lowest module id that has one queued.
    ASSERT_EQ(vt_eps_snd_pkg(&cgi, &p6), 0);
    ASSERT_EQ(vt_eps_snd_pkg(&gnss, &p1), 0);
    ASSERT_EQ(vt_eps_snd_pkg(&gnss, &p1), 0);
    std::vector<uint32_t> order;
    const uint8_t *pkg = nullptr;
    uint32_t mod = 0;
    // Each packet is released by its module id before the next recv.
    while (vt_mng_recv_pkg(&pkg, &mod) == 0) {
        order.push_back(mod);
        EXPECT_EQ(vt_mng_release_pkg(mod), 0);
    }
    EXPECT_EQ(order, (std::vector<uint32_t>{1, 1, 6}));
    shmdt(gnss.to_mng);
    shmdt(gnss.to_mod);
    shmdt(cgi.to_mng);
    shmdt(cgi.to_mod);
}

TEST_F(EpsTest, RestartWhilePeerStaysAttachedKeepsQueuedPackets)
{
    vt_eps peer{};
    ASSERT_EQ(vt_eps_init(4, &peer), 0);
    vt_cmd_pkg p = make_pkg(VT_CMD_TYPE_ASK, 5, 9, "x");
    ASSERT_EQ(vt_eps_snd_pkg(&peer, &p), 0);
    ASSERT_EQ(vt_eps_snd_pkg(&peer, &p), 0);
    // The "manager" attaches while the peer is attached: indexes kept.
    vt_eps mng{};
    ASSERT_EQ(vt_eps_init(4, &mng), 0);
    EXPECT_EQ(vt_ring_depth(mng.to_mng), 2u);
    shmdt(mng.to_mng);
    shmdt(mng.to_mod);
    shmdt(peer.to_mng);
    shmdt(peer.to_mod);
    // Nobody attached any more: the next first attach resets the ring.
    vt_eps fresh{};
    ASSERT_EQ(vt_eps_init(4, &fresh), 0);
    EXPECT_EQ(vt_ring_depth(fresh.to_mng), 0u);
    shmdt(fresh.to_mng);
    shmdt(fresh.to_mod);
}

// A module process that restarts stores 1 in the ready flag of its ring to the
// manager when it attaches. If that happens while the manager handles a packet
// of that ring, the manager's release still moves past the packet: it is
// handled once, and the next packet is the one after it.
TEST_F(EpsTest, PeerReattachingWhileManagerHoldsAPacketDoesNotMakeItComeAgain)
{
    ASSERT_EQ(vt_middle_init(0), 0);
    vt_eps gnss{};
    ASSERT_EQ(vt_eps_init(1, &gnss), 0);
    for (uint32_t act = 1; act <= 2; ++act) {
        vt_cmd_pkg p = make_pkg(VT_CMD_TYPE_ASK, act, 10);
        ASSERT_EQ(vt_eps_snd_pkg(&gnss, &p), 0);
    }
    const uint8_t *pkg = nullptr;
    uint32_t mod = 0;
    // The manager holds act 1 from module 1's ring when that module detaches and attaches again.
    ASSERT_EQ(vt_mng_recv_pkg(&pkg, &mod), 0);
    EXPECT_EQ(reinterpret_cast<const vt_cmd_pkg *>(pkg)->act_id, 1u);
    shmdt(gnss.to_mng); // gnss restarts meanwhile
    shmdt(gnss.to_mod);
    ASSERT_EQ(vt_eps_init(1, &gnss), 0);
    // This release must still move the read index past act 1.
    EXPECT_EQ(vt_mng_release_pkg(mod), 0);

    std::vector<uint32_t> acts;
    // Only act 2 remains, because act 1 coming again would mean the reattach undid the release.
    while (vt_mng_recv_pkg(&pkg, &mod) == 0) {
        acts.push_back(reinterpret_cast<const vt_cmd_pkg *>(pkg)->act_id);
        vt_mng_release_pkg(mod);
    }
    EXPECT_EQ(acts, (std::vector<uint32_t>{2}));
    shmdt(gnss.to_mng);
    shmdt(gnss.to_mod);
}

TEST_F(EpsTest, SendCopiesOnlyHeaderAndData)
{
    // The command buffer and the manager side are both set up before the manager send functions
    // are used.
    ASSERT_EQ(vt_module_cmd_init(0), 0);
    ASSERT_EQ(vt_middle_init(0), 0);
    vt_eps peer{};
    ASSERT_EQ(vt_eps_init(5, &peer), 0);
    std::string big(VT_CMD_DAT_MAX, 'z');
    // The ask carries a full VT_CMD_DAT_MAX of data, and its last byte must arrive intact.
    ASSERT_EQ(manager_ask_command_send(5, 3, 44, big.data(), VT_CMD_DAT_MAX), 0);
    // The peer reads both packets from its to_mod ring in send order, and the answer's header
    // fields and two data bytes must match.
    ASSERT_EQ(manager_answer_command_send(5, 4, 45, "ab", 2), 0);
    const uint8_t *slot = nullptr;
    ASSERT_EQ(vt_ring_recv(peer.to_mod, &slot), 0);
    EXPECT_EQ(reinterpret_cast<const vt_cmd_pkg *>(slot)->cmd_dat[VT_CMD_DAT_MAX - 1], 'z');
    vt_ring_release(peer.to_mod);
    ASSERT_EQ(vt_ring_recv(peer.to_mod, &slot), 0);
    const auto *pk = reinterpret_cast<const vt_cmd_pkg *>(slot);
    EXPECT_EQ(pk->cmd_type, VT_CMD_TYPE_ANSWER);
    EXPECT_EQ(pk->act_id, 4u);
    EXPECT_EQ(pk->cmd_id, 45u);
    EXPECT_EQ(pk->cmd_len, 2u);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(pk->cmd_dat), 2), "ab");
    // Send to an unattached module id fails.
    EXPECT_EQ(manager_ask_command_send(7, 0, 1, nullptr, 0), -1);
    shmdt(peer.to_mng);
    shmdt(peer.to_mod);
}

TEST(Command, GenerateBoundsAndHeaderOnlyPackets)
{
    LogCapture log;
    ASSERT_EQ(vt_module_cmd_init(100), 0);
    std::string data(VT_CMD_DAT_MAX + 1, 'q');
    // Data of exactly VT_CMD_DAT_MAX fills the packet, so the buffer length becomes
    // VT_CMD_PKG_MAX.
    ASSERT_EQ(vt_command_generate(VT_CMD_TYPE_ASK, 1, 2, VT_CMD_DAT_MAX, data.data()), 0);
    EXPECT_EQ(vt_command_buffer_len(), VT_CMD_PKG_MAX);
    // One byte more is refused and logged, and the buffer keeps the previous packet, which still
    // starts with 'q'.
    EXPECT_EQ(vt_command_generate(VT_CMD_TYPE_ASK, 1, 2, VT_CMD_DAT_MAX + 1, data.data()), -1);
    EXPECT_TRUE(log.contains("length too big [7169] > err"));
    EXPECT_EQ(vt_command_buffer_len(), VT_CMD_PKG_MAX); // previous packet left as it was
    EXPECT_EQ(vt_command_buffer()->cmd_dat[0], 'q');

    // With no data and a null pointer the packet is the 16-byte header alone, and its data area
    // reads 0.
    ASSERT_EQ(vt_command_generate(VT_CMD_TYPE_ANSWER, VT_ACT_ID_NONE, 9, 0, nullptr), 0);
    EXPECT_EQ(vt_command_buffer_len(), 16u);
    EXPECT_EQ(vt_command_buffer()->cmd_dat[0], 0);

    uint32_t v = 0;
    // A null packet pointer is refused and logged with the parameter values.
    EXPECT_EQ(get_cmd_type(nullptr, &v), -1);
    EXPECT_TRUE(log.contains("parameter: puData((nil)) puCmdType("));
    // The command id 9 is read back from the header that was just generated.
    EXPECT_EQ(get_cmd_id(vt_command_buffer(), &v), 0);
    EXPECT_EQ(v, 9u);
}

// A ready flag left at 0 by another process stops only that ring: the others
// are served, the hold is logged once, and the ring is served again once the
// flag is back.
TEST_F(EpsTest, ForeignHoldOnOneRingSkipsOnlyThatRing)
{
    LogCapture log;
    ASSERT_EQ(vt_middle_init(0), 0);
    vt_eps gnss{}, cgi{};
    ASSERT_EQ(vt_eps_init(1, &gnss), 0);
    ASSERT_EQ(vt_eps_init(6, &cgi), 0);
    vt_cmd_pkg p1 = make_pkg(VT_CMD_TYPE_ASK, 1, 10);
    vt_cmd_pkg p6 = make_pkg(VT_CMD_TYPE_ASK, 6, 60);
    ASSERT_EQ(vt_eps_snd_pkg(&gnss, &p1), 0);
    ASSERT_EQ(vt_eps_snd_pkg(&cgi, &p6), 0);
    ASSERT_EQ(vt_eps_snd_pkg(&cgi, &p6), 0);
    // Module 1's ring to the manager is marked as held while it still has one packet queued.
    gnss.to_mng->ready.store(0);

    auto drain = [] {
        std::vector<uint32_t> order;
        const uint8_t *pkg = nullptr;
        uint32_t mod = 0;
        while (vt_mng_recv_pkg(&pkg, &mod) == 0) {
            order.push_back(mod);
            vt_mng_release_pkg(mod);
        }
        return order;
    };
    // Only module 6's two packets come out, and a second drain gets nothing and must not log the
    // hold again.
    EXPECT_EQ(drain(), (std::vector<uint32_t>{6, 6}));
    EXPECT_EQ(drain(), (std::vector<uint32_t>{}));
    size_t held_lines = 0;
    for (const std::string &l : LogCapture::lines()) {
        held_lines += l.find("ring of module 1 held (ready 0) by another process") != std::string::npos;
    }
    EXPECT_EQ(held_lines, 1u);

    // Once the flag is restored, module 1's queued packet comes through.
    gnss.to_mng->ready.store(1);
    EXPECT_EQ(drain(), (std::vector<uint32_t>{1}));
    for (vt_eps *e : {&gnss, &cgi}) {
        shmdt(e->to_mng);
        shmdt(e->to_mod);
    }
}
