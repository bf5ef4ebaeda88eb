// The manager restarts while the modules keep running: what the rings hold
// from before (asks not yet served, answers to the previous run's actions) is
// served or dropped, and no answer meant for the previous run completes an
// action of the new one.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

#include "tests/support/mng_fixture.h"

using namespace std::chrono_literals;

namespace
{
class ManagerRestart : public MngFixture
{
};

bool answers(const PeerPacket &p, uint32_t act_id)
{
    return p.cmd_type == VT_CMD_TYPE_ANSWER && p.cmd_id == 105 && p.act_id == act_id;
}
} // namespace

TEST_F(ManagerRestart, PeersKeepTheirQueuedAsksAndThePreviousRunsAnswersMatchNothing)
{
    Peer &gnss = mng.peer(1);
    Peer &cgi = mng.peer(6);
    ASSERT_EQ(cgi.ask(1, 25, Payload().u8(12)), 0);
    std::optional<PeerPacket> old_ask = gnss.recv_cmd(44, 3000ms);
    ASSERT_TRUE(old_ask) << mng.output();

    // Down: gnss answers the old ask (refused) and cgi asks again; both wait in the rings.
    mng.stop_manager();
    ASSERT_EQ(gnss.answer(old_ask->act_id, 3, Payload().u32(2)), 0);
    ASSERT_EQ(cgi.ask(2, 25, Payload().u8(7)), 0);
    ASSERT_TRUE(mng.restart());
    EXPECT_EQ(mng.sandbox().read_file("/tmp/mng.life"), "1\n");
    EXPECT_EQ(cgi.ring_attach_count(), 2u); // cgi and the new manager

    // The queued ask is served by the new run (the indexes were kept).
    std::optional<PeerPacket> new_ask =
        gnss.recv_if([](const PeerPacket &p) { return p.cmd_id == 44 && p.data[0] == 7; }, 3000ms);
    ASSERT_TRUE(new_ask) << mng.output();
    EXPECT_NE(new_ask->act_id, old_ask->act_id);

    // gnss answers the old ask again, now that the new run waits on gnss too.
    ASSERT_EQ(gnss.answer(old_ask->act_id, 3, Payload().u32(1)), 0);
    EXPECT_FALSE(cgi.recv_if([](const PeerPacket &p) { return p.cmd_type == VT_CMD_TYPE_ANSWER; }, 500ms))
        << "an answer to the previous run's action was taken for the new one";

    ASSERT_EQ(gnss.answer(new_ask->act_id, 3, Payload().u32(1)), 0);
    std::optional<PeerPacket> done = cgi.recv_if([](const PeerPacket &p) { return answers(p, 2); }, 3000ms);
    ASSERT_TRUE(done) << mng.output();
    EXPECT_EQ(done->word(0), 1u);
    EXPECT_FALSE(cgi.recv_if([](const PeerPacket &p) { return answers(p, 1); }, 0ms))
        << "the previous run's request has no action left to answer it";
    auto logged = [&](const std::string &text) {
        for (int i = 0; i < 200; ++i) {
            if ((mng.output() + mng.sandbox().read_file("/data/app/log/q19.log")).find(text) != std::string::npos) {
                return true;
            }
            std::this_thread::sleep_for(10ms);
        }
        return false;
    };
    EXPECT_TRUE(logged("an id of a previous run of the manager")) << mng.output();
}

// The run counter sits in a world-writable folder: a link planted there is
// never followed, so a restart cannot be made to overwrite another file.
TEST_F(ManagerRestart, RunCounterNeverWritesThroughALink)
{
    mng.stop_manager();
    const std::string counter = mng.sandbox().path("/tmp/mng.life");
    const std::string target = mng.sandbox().path("/data/app/conf/target.txt");
    {
        std::ofstream(target) << "keep\n";
    }
    ASSERT_EQ(std::remove(counter.c_str()), 0);
    ASSERT_EQ(symlink(target.c_str(), counter.c_str()), 0);
    ASSERT_TRUE(mng.restart());
    EXPECT_EQ(mng.sandbox().read_file("/data/app/conf/target.txt"), "keep\n");
    std::string log;
    for (int i = 0; i < 200 && log.find("cannot store the run counter") == std::string::npos; ++i) {
        std::this_thread::sleep_for(10ms);
        log = mng.output() + mng.sandbox().read_file("/data/app/log/q19.log");
    }
    EXPECT_NE(log.find("cannot store the run counter in /tmp/mng.life"), std::string::npos) << log;
    EXPECT_TRUE(mng.running());
}
