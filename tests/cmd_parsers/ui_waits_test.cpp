// The panel's own chains on the REAL tables with the substitute clock: the
// dial-on chain and what the panel power-off does with the recorder's close
// answers. (Every forwarded row's wait is in forward_waits_test.cpp.)
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <string>
#include <sys/shm.h>
#include <vector>

#include "action/panel_action_types.h"
#include "cmd_parsers/req_engine.h"
#include "cmd_parsers/req_tables.h"
#include "conf/conf_file.h"
#include "framework/vt_action_types.h"
#include "framework/vt_clock.h"
#include "framework/vt_eps.h"
#include "framework/vt_module.h"
#include "framework/vt_outtime.h"
#include "framework/vt_parser.h"
#include "tests/framework/framework_fixture.h"

namespace
{
struct Got {
    vt_cmd_pkg pkg;
    uint32_t word(uint32_t at = 0) const
    {
        uint32_t v = 0;
        if (at + 4 <= pkg.cmd_len) {
            std::memcpy(&v, pkg.cmd_dat + at, 4);
        }
        return v;
    }
};

class UiWaits : public ::testing::Test
{
  protected:
    static std::string source_file(const std::string &rel)
    {
        std::ifstream in(std::string(MNG_SOURCE_DIR) + "/" + rel);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static void SetUpTestSuite()
    {
        // The factory configuration, for the rows whose payload comes from it.
        suite_sb = new Sandbox();
        suite_sb->activate();
        suite_sb->write_file(CONF_DEFAULT_CONFIG_PATH, source_file("etc/default.cfg"), 0600);
        suite_sb->write_file("/data/app/conf/radio_channel.cfg", source_file("etc/radio_channel.cfg"));
    }
    static void TearDownTestSuite()
    {
        conf_free_config();
        delete suite_sb;
        suite_sb = nullptr;
    }
    void SetUp() override
    {
        vt_clock_manual_install({1000000, 0});
        ASSERT_EQ(module_init(0, 456, MNG_ACTION_TYPE_NUM, VT_MNG_ACTION_SIZE), 0);
        conf_set_config_path(nullptr);
        ASSERT_EQ(init_config(), 0);
        ASSERT_EQ(panel_register_action_types(), 0);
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
    }
    void send(uint32_t from, uint32_t type, uint32_t act, uint32_t id, const std::string &data)
    {
        vt_cmd_pkg p = make_pkg(type, act, id, data);
        ASSERT_EQ(vt_ring_send(peer[from].to_mng, &p), 0);
        pump();
    }
    void pump() { run_until_idle(); }
    std::optional<Got> recv(uint32_t m)
    {
        if (auto p = ring_take(peer[m].to_mod)) {
            return Got{*p};
        }
        return std::nullopt;
    }
    // The next packet module m got with command id `id` (others dropped).
    std::optional<Got> recv_id(uint32_t m, uint32_t id)
    {
        while (auto g = recv(m)) {
            if (g->pkg.cmd_id == id) {
                return g;
            }
        }
        return std::nullopt;
    }
    // Advance tick by tick; the tick at which module m got packet `id`.
    int ticks_until(uint32_t m, uint32_t id, int max_ticks, Got *out)
    {
        for (int t = 1; t <= max_ticks; ++t) {
            vt_clock_manual_advance(100000);
            pump();
            if (auto g = recv_id(m, id)) {
                *out = *g;
                return t;
            }
        }
        return -1;
    }
    void advance(int ticks)
    {
        for (int t = 0; t < ticks; ++t) {
            vt_clock_manual_advance(100000);
            pump();
        }
    }
    static std::string u32(uint32_t v) { return std::string(reinterpret_cast<const char *>(&v), 4); }

    static Sandbox *suite_sb;
    vt_eps peer[7] = {};
};
Sandbox *UiWaits::suite_sb = nullptr;

// The dial-on chain: a connect sent after the status re-arms the wait, and
// misc's late connect answer is relayed once.
TEST_F(UiWaits, DialOnChainAnswersOnceAfterTheConnect)
{
    send(5, VT_CMD_TYPE_ASK, 40, 341, u32(1));
    auto status = recv_id(3, 37);
    ASSERT_TRUE(status);
    advance(300);
    send(3, VT_CMD_TYPE_ANSWER, status->pkg.act_id, 37, u32(0) + u32(0) + u32(0));
    auto connect = recv_id(3, 34);
    ASSERT_TRUE(connect);
    EXPECT_EQ(connect->pkg.cmd_len, 342u);
    EXPECT_FALSE(recv(5));
    advance(500);
    send(3, VT_CMD_TYPE_ANSWER, connect->pkg.act_id, 34, u32(1));
    auto g = recv_id(5, 52);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->pkg.act_id, 40u);
    EXPECT_EQ(g->word(), 1u);
    EXPECT_FALSE(recv(5));
    EXPECT_EQ(vt_action_in_use_count(), 0u);
}

// Eight close answers: exactly one power-off, after the eighth. Seven: the
// power stays on and the action is freed 80 ticks after the seventh.
TEST_F(UiWaits, PowerOffWaitsForEveryStreamToClose)
{
    for (int answered : {8, 7}) {
        send(5, VT_CMD_TYPE_ASK, 50, 292, u32(0));
        std::vector<Got> closes;
        while (auto g = recv_id(4, 41)) {
            closes.push_back(*g);
        }
        ASSERT_EQ(closes.size(), 8u);
        for (uint32_t i = 0; i < 8; ++i) {
            EXPECT_EQ(closes[i].word(), i + 1);
        }
        for (int i = 0; i < answered; ++i) {
            advance(70); // within each re-armed wait of 80 ticks
            EXPECT_FALSE(recv_id(3, 74)) << "power off before answer " << i + 1;
            send(4, VT_CMD_TYPE_ANSWER, closes[i].pkg.act_id, 41, u32(1));
        }
        if (answered == 8) {
            auto off = recv_id(3, 74);
            ASSERT_TRUE(off);
            EXPECT_EQ(off->pkg.act_id, VT_ACT_ID_NONE);
            EXPECT_FALSE(recv_id(3, 74));
            EXPECT_EQ(vt_action_in_use_count(), 0u);
            continue;
        }
        advance(79);
        EXPECT_EQ(vt_action_in_use_count(), 1u);
        advance(1);
        EXPECT_EQ(vt_action_in_use_count(), 0u);
        // A late eighth answer finds no action: still no power-off.
        send(4, VT_CMD_TYPE_ANSWER, closes[7].pkg.act_id, 41, u32(1));
        EXPECT_FALSE(recv_id(3, 74));
        EXPECT_FALSE(recv(5));
    }
}
} // namespace
