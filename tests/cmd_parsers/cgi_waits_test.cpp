// The web family's sensor chain on the real table and the substitute clock:
// the tick at which the requester gets its failure answer (every other
// forwarded row's wait is in forward_waits_test.cpp). Also owner answers that
// come late or twice: each request is answered once, by the answer to its own
// ask.
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <sys/shm.h>
#include <vector>

#include "action/mng_action__atmospherium.h"
#include "cmd_parsers/req_engine.h"
#include "cmd_parsers/req_tables.h"
#include "conf/conf_accessors.h"
#include "conf/conf_file.h"
#include "framework/vt_action.h"
#include "framework/vt_action_types.h"
#include "framework/vt_clock.h"
#include "framework/vt_eps.h"
#include "framework/vt_module.h"
#include "framework/vt_outtime.h"
#include "framework/vt_parser.h"
#include "tests/framework/framework_fixture.h"

namespace
{
class CgiWaits : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        sb.activate();
        std::ifstream f(std::string(MNG_SOURCE_DIR) + "/etc/default.cfg");
        std::stringstream ss;
        ss << f.rdbuf();
        sb.write_file("/data/app/conf/q19.cfg", ss.str());
        conf_set_config_path(nullptr);
        ASSERT_EQ(init_config(), 0);
        vt_clock_manual_install({1000000, 0});
        ASSERT_EQ(module_init(0, 456, MNG_ACTION_TYPE_NUM, 392), 0);
        ASSERT_EQ(atmospherium_register_action_types(), 0);
        ASSERT_EQ(req_engine_register(kMngFamilyTables, kMngFamilyTableCount), 0);
        for (uint32_t m = 1; m <= 6; ++m) {
            ASSERT_EQ(vt_eps_init(m, &peer[m]), 0);
        }
    }
    void TearDown() override
    {
        for (uint32_t m = 1; m <= 6; ++m) {
            shmdt(peer[m].to_mng);
            shmdt(peer[m].to_mod);
        }
        vt_eps_detach_all();
        vt_log_detach_ring();
        req_engine_reset();
        vt_cmd_parser_reset();
        vt_action_type_reset();
        vt_clock_set_source(nullptr);
        conf_free_config();
    }
    void pump() { run_until_idle(); }
    void ask(uint32_t act, uint32_t id, uint32_t value)
    {
        vt_cmd_pkg p = make_pkg(VT_CMD_TYPE_ASK, act, id, std::string(reinterpret_cast<char *>(&value), 4));
        ASSERT_EQ(vt_ring_send(peer[6].to_mng, &p), 0);
        pump();
    }
    void ask_bytes(uint32_t act, uint32_t id, const std::string &data)
    {
        vt_cmd_pkg p = make_pkg(VT_CMD_TYPE_ASK, act, id, data);
        ASSERT_EQ(vt_ring_send(peer[6].to_mng, &p), 0);
        pump();
    }
    // The packet a module got, if any: {command id, first word}.
    std::optional<std::pair<uint32_t, uint32_t>> recv(uint32_t m)
    {
        auto pkg = ring_take(peer[m].to_mod);
        if (!pkg) {
            return std::nullopt;
        }
        uint32_t word = 0;
        std::memcpy(&word, pkg->cmd_dat, std::min<uint32_t>(4, pkg->cmd_len));
        return std::pair<uint32_t, uint32_t>{pkg->cmd_id, word};
    }
    int ticks_until_answer(int max_ticks, std::pair<uint32_t, uint32_t> *got)
    {
        for (int t = 1; t <= max_ticks; ++t) {
            vt_clock_manual_advance(100000);
            pump();
            if (auto g = recv(6)) {
                *got = *g;
                return t;
            }
        }
        return -1;
    }

    Sandbox sb;
    vt_eps peer[7] = {};
};

// The sensor chain has its own actions: the presence check waits 80 ticks,
// the command echo 50; silence answers status 0 or zeros, and a second echo
// while one is pending is answered zeros at once.
TEST_F(CgiWaits, SensorQueriesAnswerAtTheirDeadline)
{
    ask(41, 107, 0);
    auto probe = recv(2);
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->first, 94u);
    std::pair<uint32_t, uint32_t> got{};
    EXPECT_EQ(ticks_until_answer(200, &got), 80);
    EXPECT_EQ(got.first, 118u);
    uint32_t status = 1;
    EXPECT_EQ(conf_get_ptu_status(&status), 0);
    EXPECT_EQ(status, 0u);

    std::string record(sizeof(conf_ptu_info), '\0');
    std::memcpy(record.data(), "PTU", 3);
    ask_bytes(42, 106, record);
    auto echo = recv(2);
    ASSERT_TRUE(echo);
    EXPECT_EQ(echo->first, 93u);
    ask_bytes(43, 106, record);
    auto busy = recv(6);
    ASSERT_TRUE(busy);
    EXPECT_EQ(busy->first, 117u);
    EXPECT_EQ(busy->second, 0u);
    EXPECT_EQ(ticks_until_answer(200, &got), 50);
    EXPECT_EQ(got.first, 117u);
    EXPECT_EQ(got.second, 0u);
    EXPECT_EQ(vt_action_in_use_count(), 0u);
}
// gnss stays silent, the web request is failed at its deadline and the next
// one takes the freed action record. gnss's late answer to the first ask must
// not complete the second request, whatever it says.
TEST_F(CgiWaits, LateOwnerAnswerDoesNotCompleteTheRequestThatReusedItsAction)
{
    struct Case {
        uint32_t late_result;
        char first, second; // the two PDOP masks asked for
    } cases[] = {{2, 12, 7}, {1, 13, 8}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.late_result);
        LogCapture log;
        int32_t stored = 0;
        ASSERT_EQ(conf_get_pdop_mask(&stored), 0);
        ask_bytes(100, 25, std::string(1, c.first));
        std::optional<vt_cmd_pkg> first = ring_take(peer[1].to_mod);
        ASSERT_TRUE(first && first->cmd_id == 44);
        std::pair<uint32_t, uint32_t> got;
        ASSERT_GT(ticks_until_answer(200, &got), 0);
        EXPECT_EQ(got, (std::pair<uint32_t, uint32_t>{105, 3}));

        ask_bytes(101, 25, std::string(1, c.second));
        std::optional<vt_cmd_pkg> second = ring_take(peer[1].to_mod);
        ASSERT_TRUE(second && second->cmd_id == 44);
        EXPECT_EQ(vt_act_id_slot(second->act_id), vt_act_id_slot(first->act_id)); // the record is reused
        EXPECT_NE(second->act_id, first->act_id);

        vt_cmd_pkg late = make_pkg(VT_CMD_TYPE_ANSWER, first->act_id, 3, std::string("\0\0\0\0", 4));
        std::memcpy(late.cmd_dat, &c.late_result, 4);
        ASSERT_EQ(vt_ring_send(peer[1].to_mng, &late), 0);
        pump();
        EXPECT_FALSE(recv(6)) << "the late answer completed the second request";
        int32_t now = 0;
        ASSERT_EQ(conf_get_pdop_mask(&now), 0);
        EXPECT_EQ(now, stored);
        EXPECT_TRUE(log.contains("the record serves another action now"));

        vt_cmd_pkg own = make_pkg(VT_CMD_TYPE_ANSWER, second->act_id, 3, std::string("\1\0\0\0", 4));
        ASSERT_EQ(vt_ring_send(peer[1].to_mng, &own), 0);
        pump();
        EXPECT_EQ(recv(6), (std::pair<uint32_t, uint32_t>{105, 1}));
        ASSERT_EQ(conf_get_pdop_mask(&now), 0);
        EXPECT_EQ(now, c.second);
    }
}

// gnss answers an ask and its process dies before releasing the slot. The
// restarted process attaches the same rings (the manager's attach keeps the
// indexes), finds that ask again and answers it a second time. Actions that
// wait on gnss stay armed across the restart: the new process's answers, or
// their deadlines, end them. Each web request is answered once, by its own ask.
TEST_F(CgiWaits, RestartedOwnerAnsweringAnAskAgainCompletesNothingTwice)
{
    LogCapture log;
    ask_bytes(100, 25, std::string(1, 12));
    const uint8_t *slot = nullptr;
    ASSERT_EQ(vt_ring_recv(peer[1].to_mod, &slot), 0); // taken, never released
    uint32_t first_act = 0;
    std::memcpy(&first_act, slot + 4, 4);
    vt_cmd_pkg yes = make_pkg(VT_CMD_TYPE_ANSWER, first_act, 3, std::string("\1\0\0\0", 4));
    ASSERT_EQ(vt_ring_send(peer[1].to_mng, &yes), 0);
    pump();
    EXPECT_EQ(recv(6), (std::pair<uint32_t, uint32_t>{105, 1}));

    shmdt(peer[1].to_mng); // gnss dies holding its slot
    shmdt(peer[1].to_mod);
    ask_bytes(101, 25, std::string(1, 7)); // waits on gnss meanwhile
    ASSERT_EQ(vt_eps_init(1, &peer[1]), 0);
    EXPECT_EQ(vt_ring_depth(peer[1].to_mod), 2u);

    std::optional<vt_cmd_pkg> again = ring_take(peer[1].to_mod);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->act_id, first_act);
    vt_cmd_pkg twice = make_pkg(VT_CMD_TYPE_ANSWER, again->act_id, 3, std::string("\1\0\0\0", 4));
    ASSERT_EQ(vt_ring_send(peer[1].to_mng, &twice), 0);
    pump();
    EXPECT_FALSE(recv(6)) << "a second answer to the first ask completed the second request";

    std::optional<vt_cmd_pkg> second = ring_take(peer[1].to_mod);
    ASSERT_TRUE(second && second->cmd_dat[0] == 7);
    vt_cmd_pkg no = make_pkg(VT_CMD_TYPE_ANSWER, second->act_id, 3, std::string("\2\0\0\0", 4));
    ASSERT_EQ(vt_ring_send(peer[1].to_mng, &no), 0);
    pump();
    EXPECT_EQ(recv(6), (std::pair<uint32_t, uint32_t>{105, 2}));
    EXPECT_FALSE(recv(6));
    int32_t mask = 0;
    ASSERT_EQ(conf_get_pdop_mask(&mask), 0);
    EXPECT_EQ(mask, 12);
}
} // namespace
