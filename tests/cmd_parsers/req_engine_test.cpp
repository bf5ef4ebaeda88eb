// The request engine's shapes, run through the real dispatcher and rings in
// one process, on the substitute clock.
#include <cstring>
#include <gtest/gtest.h>
#include <optional>
#include <sys/shm.h>
#include <vector>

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
#include "tests/integration/integration_util.h"

namespace
{
// Accessor state shared by the fake read and write functions below. SetUp puts it back to 7, 5 and
// false before each test, so every test starts from these values.
uint32_t g_stored_u32 = 7;
uint8_t g_stored_u8 = 5;
bool g_read_fails = false;

// Stands in for a configuration read. When g_read_fails is set it returns -1 and leaves the buffer
// alone. Otherwise it zeroes all len bytes and puts the stored byte first, so a one-byte answer
// reads {5} by default.
int read_u8(uint8_t *out, uint32_t len)
{
    if (g_read_fails) {
        return -1;
    }
    std::memset(out, 0, len);
    out[0] = g_stored_u8;
    return 0;
}
// Keeps only the first byte and ignores the length, matching the one-byte request of rows 25 and
// 29.
int write_u8(const uint8_t *in, uint32_t)
{
    g_stored_u8 = in[0];
    return 0;
}
// Copies four bytes into g_stored_u32 and only then returns -1 for values above 100. A request of
// 500 is therefore answered 2 but still leaves 500 in the variable.
int write_u32(const uint8_t *in, uint32_t)
{
    std::memcpy(&g_stored_u32, in, 4);
    return g_stored_u32 > 100 ? -1 : 0;
}
// What the after-answer hook saw of the kept request.
int g_after_value = -1;
uint32_t g_after_result = 0;
// The after-answer hook of row 29. It records the first request byte and the result word, so the
// test can see what the engine passed while the action was still held.
void record_after(const req_ctx &ctx, uint32_t result)
{
    g_after_value = ctx.param[0];
    g_after_result = result;
}
// Fills the whole answer with 0xAB. Row 430's 360-byte answer then has non-zero content from end
// to end.
int read_big(uint8_t *out, uint32_t len)
{
    std::memset(out, 0xAB, len);
    return 0;
}

// One row for each shape the tests drive. Row 25 forwards to module 1 command 44 with a single
// wait of 80 ticks, and its silence is answered at tick 80. Row 9 forwards a query to module 3
// with a single wait of 90. Row 138 is a direct setting that also notifies module 5. Row 154 has
// no parser.
const req_row kCgiRows[] = {
    {.cmd_id = 26,
     .verb = "get_pdop_mask",
     .shape = REQ_QUERY,
     .answer_id = 48,
     .answer_len = 1,
     .answer_name = "PDOP_MASK",
     .read = read_u8,
     .read_name = "conf_get_pdop_mask"},
    {.cmd_id = 1,
     .verb = "set_3g_auto_dial",
     .shape = REQ_SET,
     .req_len = 4,
     .answer_len = 4,
     .write = write_u32,
     .write_name = "conf_set_3g_auto_dial"},
    {.cmd_id = 25,
     .verb = "set_pdop_mask",
     .shape = REQ_FWD_SET,
     .req_len = 1,
     .answer_len = 4,
     .write = write_u8,
     .write_name = "conf_set_pdop_mask",
     .owner_mod = 1,
     .owner_cmd = 44,
     .fwd_len = 1,
     .owner_cmd_name = "SET_PDOP_MASK",
     .wait = wait_single(80)},
    {.cmd_id = 41,
     .verb = "set_radio_power",
     .shape = REQ_FWD_SET,
     .req_len = 4,
     .answer_len = 4,
     .write = write_u32,
     .owner_mod = 3,
     .owner_cmd = 54,
     .fwd_len = 4,
     .wait = wait_retry(80, 99)},
    {.cmd_id = 59,
     .verb = "set_wifi_mode",
     .shape = REQ_FWD_SET,
     .req_len = 4,
     .answer_len = 4,
     .write = write_u32,
     .owner_mod = 3,
     .owner_cmd = 63,
     .fwd_len = 48,
     .wait = wait_budget(50, 600, 50)},
    {.cmd_id = 133,
     .verb = "set_board_net_on",
     .shape = REQ_FWD_SET,
     .req_len = 4,
     .answer_len = 4,
     .owner_mod = 3,
     .owner_cmd = 81,
     .fwd_len = 4,
     .wait = wait_budget5(99, 100, 20, 20, 5)},
    {.cmd_id = 9,
     .verb = "get_3g_dial_status",
     .shape = REQ_FWD_QUERY,
     .answer_id = 34,
     .answer_len = 12,
     .owner_mod = 3,
     .owner_cmd = 37,
     .fwd_len = 4,
     .wait = wait_single(90)},
    {.cmd_id = 138,
     .verb = "set_language",
     .shape = REQ_SET,
     .req_len = 4,
     .answer_len = 4,
     .write = write_u32,
     .owner_mod = 5,
     .owner_cmd = 49,
     .fwd_len = 8},
    {.cmd_id = 29,
     .verb = "set_angle_mask",
     .shape = REQ_FWD_SET,
     .req_len = 1,
     .answer_len = 4,
     .write = write_u8,
     .owner_mod = 1,
     .owner_cmd = 45,
     .fwd_len = 1,
     .wait = wait_single(80),
     .after = record_after},
    {.cmd_id = 154, .verb = "unused", .shape = REQ_NO_PARSER},
};
// Rows whose target module comes from the first word of the request rather than from the row;
// SharedDeviceSetRoutesByTheRequestersModule exercises them.
const req_row kDevRows[] = {
    {.cmd_id = 430, .verb = "get_cloud_para", .shape = REQ_QUERY, .answer_id = 17, .answer_len = 360, .read = read_big},
    {.cmd_id = 443,
     .verb = "clean_io_data",
     .shape = REQ_SET,
     .req_len = 4,
     .answer_len = 4,
     .write = write_u32,
     .any_module = true},
};
// std::size yields the row counts, so the tables stay correct when rows are added.
const req_table kCgiTable = {&kFamilyCgi, kCgiRows, std::size(kCgiRows)};
const req_table kDevTable = {&kFamilyDev, kDevRows, std::size(kDevRows)};
const req_table *const kTables[] = {&kCgiTable, &kDevTable};

// A received packet with helpers for reading its payload.
struct Got {
    vt_cmd_pkg pkg;
    std::vector<uint8_t> data() const { return {pkg.cmd_dat, pkg.cmd_dat + pkg.cmd_len}; }
    // Copies at most four bytes in host order, so a short payload leaves the upper bytes zero. For
    // example, cmd_len 1 holding 5 reads as 5.
    uint32_t word() const
    {
        uint32_t v = 0;
        std::memcpy(&v, pkg.cmd_dat, std::min<uint32_t>(4, pkg.cmd_len));
        return v;
    }
};

class EngineTest : public ::testing::Test
{
  protected:
    // The manual clock is installed before module_init, so every timer starts from the fixed time
    // 1000000. The tables are registered before the peers' endpoints exist.
    void SetUp() override
    {
        sb.activate();
        g_stored_u32 = 7;
        g_stored_u8 = 5;
        g_read_fails = false;
        vt_clock_manual_install({1000000, 0});
        ASSERT_EQ(module_init(0, 456, MNG_ACTION_TYPE_NUM, 392), 0);
        load_tables();
        // Peers use module ids 1 to 6, which index peer[] directly.
        for (uint32_t m = 1; m <= 6; ++m) {
            ASSERT_EQ(vt_eps_init(m, &peer[m]), 0);
        }
    }
    // The engine test's own rows; RealRows registers the manager's tables.
    virtual void load_tables() { ASSERT_EQ(req_engine_register(kTables, std::size(kTables)), 0); }
    // Each peer's two shared-memory segments are detached first. The engine, parser and
    // action-type registries are then reset, so the next test can register the same ids again.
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
    // The packet goes into the ring toward the manager, and run_until_idle lets the dispatcher
    // handle it at once. Any answer is then waiting in recv.
    void send(uint32_t from, uint32_t type, uint32_t act, uint32_t id, const std::vector<uint8_t> &data)
    {
        vt_cmd_pkg p = make_pkg(type, act, id, std::string(data.begin(), data.end()));
        ASSERT_EQ(vt_ring_send(peer[from].to_mng, &p), 0);
        pump();
    }
    void ask(uint32_t from, uint32_t act, uint32_t id, const std::vector<uint8_t> &data = {})
    {
        send(from, VT_CMD_TYPE_ASK, act, id, data);
    }
    void pump() { run_until_idle(); }
    // Takes one packet from the ring toward module m. It returns nullopt when the ring is empty.
    std::optional<Got> recv(uint32_t m)
    {
        if (auto p = ring_take(peer[m].to_mod)) {
            return Got{*p};
        }
        return std::nullopt;
    }
    // Advance the clock tick by tick, pumping; the tick at which module m got a packet.
    int ticks_until_packet(uint32_t m, int max_ticks, Got *out)
    {
        // Each tick advances the clock by 100000 and pumps. The returned count starts at 1, so a
        // wait of 80 ticks returns 80, and -1 means nothing arrived within max_ticks.
        for (int t = 1; t <= max_ticks; ++t) {
            vt_clock_manual_advance(100000);
            pump();
            if (auto g = recv(m)) {
                *out = *g;
                return t;
            }
        }
        return -1;
    }
    // Little-endian bytes, for example 500 becomes {0xF4, 0x01, 0, 0}.
    static std::vector<uint8_t> u32(uint32_t v)
    {
        return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    }

    Sandbox sb;
    // Slot 0 is unused; slots 1 to 6 belong to the peer modules.
    vt_eps peer[7] = {};
};
} // namespace

// The answer carries the row's answer id 48 and echoes the asker's action id. When the read fails
// the answer is answer_len zero bytes and the error is logged.
TEST_F(EngineTest, DirectQueryAnswersValueOrZeros)
{
    ask(6, 77, 26);
    auto g = recv(6);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->pkg.cmd_type, VT_CMD_TYPE_ANSWER);
    EXPECT_EQ(g->pkg.act_id, 77u);
    EXPECT_EQ(g->pkg.cmd_id, 48u);
    EXPECT_EQ(g->data(), (std::vector<uint8_t>{5}));

    LogCapture log;
    g_read_fails = true;
    ask(6, 78, 26);
    g = recv(6);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->pkg.act_id, 78u);
    EXPECT_EQ(g->data(), (std::vector<uint8_t>{0}));
    EXPECT_TRUE(log.contains("conf_get_pdop_mask() error"));
    EXPECT_TRUE(log.contains("cgi_to_mng_cmd__get_pdop_mask__parser"));
    EXPECT_TRUE(log.contains("cgi request mng to get pdop mask"));
}

// A setting is answered 1 when the write accepts the value and 2 when it refuses. Both answers
// carry command id 105.
TEST_F(EngineTest, DirectSettingAnswersOneOrTwo)
{
    ask(6, 3, 1, u32(9));
    EXPECT_EQ(recv(6)->word(), 1u);
    EXPECT_EQ(g_stored_u32, 9u);
    ask(6, 4, 1, u32(500)); // the accessor refuses it
    auto g = recv(6);
    EXPECT_EQ(g->pkg.cmd_id, 105u);
    EXPECT_EQ(g->word(), 2u);
    // A short request: the missing bytes read as zero.
    ask(6, 5, 1, {3});
    EXPECT_EQ(recv(6)->word(), 1u);
    EXPECT_EQ(g_stored_u32, 3u);
}

// The notification to module 5 carries no action id and fwd_len bytes (8), with the request's
// value in the first word. It is sent before the asker gets 1.
TEST_F(EngineTest, SettingWithNotificationTellsTheModuleThenAnswers)
{
    ask(6, 11, 138, u32(4));
    auto note = recv(5);
    ASSERT_TRUE(note);
    EXPECT_EQ(note->pkg.cmd_id, 49u);
    EXPECT_EQ(note->pkg.act_id, VT_ACT_ID_NONE);
    EXPECT_EQ(note->pkg.cmd_len, 8u);
    EXPECT_EQ(note->word(), 4u);
    EXPECT_EQ(recv(6)->word(), 1u);
}

// Nothing is stored until the owner answers. Result 1 stores the value and relays 1, result 2
// relays 2 without storing, and any other word is relayed unchanged. Each exchange ends with no
// action held.
TEST_F(EngineTest, ForwardedSettingStoresOnlyWhatTheOwnerAccepts)
{
    ask(6, 21, 25, {12});
    auto fwd = recv(1);
    ASSERT_TRUE(fwd);
    EXPECT_EQ(fwd->pkg.cmd_id, 44u);
    EXPECT_EQ(fwd->data(), (std::vector<uint8_t>{12}));
    EXPECT_FALSE(recv(6)); // nothing answered yet
    EXPECT_EQ(g_stored_u8, 5);
    // The owner's answer is matched by its action id alone, since command id 999 is still
    // accepted.
    send(1, VT_CMD_TYPE_ANSWER, fwd->pkg.act_id, 999, u32(1));
    auto g = recv(6);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->pkg.act_id, 21u);
    EXPECT_EQ(g->pkg.cmd_id, 105u);
    EXPECT_EQ(g->word(), 1u);
    EXPECT_EQ(g_stored_u8, 12);

    ask(6, 22, 25, {40});
    fwd = recv(1);
    send(1, VT_CMD_TYPE_ANSWER, fwd->pkg.act_id, 999, u32(2));
    EXPECT_EQ(recv(6)->word(), 2u);
    EXPECT_EQ(g_stored_u8, 12);
    // Other result words are relayed unchanged and store nothing.
    ask(6, 23, 25, {41});
    fwd = recv(1);
    send(1, VT_CMD_TYPE_ANSWER, fwd->pkg.act_id, 999, u32(7));
    EXPECT_EQ(recv(6)->word(), 7u);
    EXPECT_EQ(g_stored_u8, 12);
    EXPECT_EQ(vt_action_in_use_count(), 0u);
}

// The manager's own rows on a loaded factory configuration.
class RealRows : public EngineTest
{
  protected:
    void load_tables() override
    {
        sb.write_file("/data/app/conf/q19.cfg", read_source_file("etc/default.cfg"));
        conf_set_config_path(nullptr);
        ASSERT_EQ(init_config(), 0);
        ASSERT_EQ(req_engine_register(kMngFamilyTables, kMngFamilyTableCount), 0);
    }
};

// Each case is answered 3 once its real row's wait is spent. The three totals are 80 ticks, 80 + 3
// × 99 = 377 ticks, and 600 ticks. The same asker action id 31 is reused, and each case must free
// its action.
TEST_F(RealRows, SilenceIsAnsweredThreeAfterTheSchemesTotalWait)
{
    struct Case {
        uint32_t cmd, owner;
        int ticks;
    } cases[] = {{25, 1, 80}, {41, 3, 80 + 3 * 99}, {59, 3, 600}};
    for (const Case &c : cases) {
        ask(6, 31, c.cmd, u32(1));
        ASSERT_TRUE(recv(c.owner)) << c.cmd;
        Got g{};
        int t = ticks_until_packet(6, 800, &g);
        EXPECT_EQ(t, c.ticks) << c.cmd;
        EXPECT_EQ(g.pkg.act_id, 31u);
        EXPECT_EQ(g.word(), 3u);
        EXPECT_EQ(vt_action_in_use_count(), 0u);
    }
}

// The timeout at tick 80 frees the action. The owner's later answer then finds nothing, so no
// second answer is sent and the stored byte stays 5.
TEST_F(EngineTest, LateAnswerAfterTimeoutIsDropped)
{
    LogCapture log;
    ask(6, 41, 25, {9});
    auto fwd = recv(1);
    Got g{};
    ASSERT_EQ(ticks_until_packet(6, 100, &g), 80);
    send(1, VT_CMD_TYPE_ANSWER, fwd->pkg.act_id, 999, u32(1));
    EXPECT_FALSE(recv(6));
    EXPECT_EQ(g_stored_u8, 5);
    EXPECT_TRUE(log.contains("vt_action_get error"));
}

// Each request holds its own action, so two are in use. Answers go out in the order the owner
// answers, so 52 comes first. The stored byte is 1 because the first request's answer arrives
// last.
TEST_F(EngineTest, TwoRequestsAtOnceGetTheirOwnActionsAndAnswers)
{
    ask(6, 51, 25, {1});
    ask(6, 52, 25, {2});
    auto f1 = recv(1), f2 = recv(1);
    ASSERT_TRUE(f1 && f2);
    EXPECT_NE(f1->pkg.act_id, f2->pkg.act_id);
    EXPECT_EQ(vt_action_in_use_count(), 2u);
    send(1, VT_CMD_TYPE_ANSWER, f2->pkg.act_id, 1, u32(1));
    send(1, VT_CMD_TYPE_ANSWER, f1->pkg.act_id, 1, u32(1));
    auto a = recv(6), b = recv(6);
    EXPECT_EQ(a->pkg.act_id, 52u);
    EXPECT_EQ(b->pkg.act_id, 51u);
    EXPECT_EQ(g_stored_u8, 1); // the last agreed value
    EXPECT_EQ(vt_action_in_use_count(), 0u);
}

// A 14-byte owner payload is cut to the 12-byte answer, and a 2-byte payload is padded with zeros.
// Silence is answered at tick 90 with 12 zeros.
TEST_F(EngineTest, ForwardedQueryRelaysPayloadOrZeros)
{
    ask(6, 61, 9);
    auto fwd = recv(3);
    ASSERT_TRUE(fwd);
    EXPECT_EQ(fwd->pkg.cmd_id, 37u);
    std::vector<uint8_t> status = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
    send(3, VT_CMD_TYPE_ANSWER, fwd->pkg.act_id, 1, status);
    auto g = recv(6);
    EXPECT_EQ(g->pkg.cmd_id, 34u);
    EXPECT_EQ(g->data(), std::vector<uint8_t>(status.begin(), status.begin() + 12));

    ask(6, 62, 9);
    fwd = recv(3);
    send(3, VT_CMD_TYPE_ANSWER, fwd->pkg.act_id, 1, {1, 2}); // short answer: rest zero
    EXPECT_EQ(recv(6)->data(), (std::vector<uint8_t>{1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

    ask(6, 63, 9);
    recv(3);
    Got z{};
    EXPECT_EQ(ticks_until_packet(6, 200, &z), 90);
    EXPECT_EQ(z.data(), std::vector<uint8_t>(12, 0));
}

TEST_F(EngineTest, FailedForwardAnswersTwoAndLeavesNothingAllocated)
{
    // With 511 packets already queued toward module 1, the forward cannot be sent. The asker gets
    // 2 at once, no action stays allocated, and vt_outtime_task returns -1.
    vt_cmd_pkg filler = make_pkg(VT_CMD_TYPE_ASK, 0, 1);
    for (int i = 0; i < 511; ++i) {
        ASSERT_EQ(vt_ring_send(peer[1].to_mod, &filler), 0);
    }
    ask(6, 71, 25, {3});
    auto g = recv(6);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->word(), 2u);
    EXPECT_EQ(vt_action_in_use_count(), 0u);
    EXPECT_EQ(vt_outtime_task(), -1);
}

// Row 430 goes to the module named by the request's first word: 5 is served and gets the 360-byte
// answer, while 4 and an empty request (read as 0) are refused. Row 443 accepts 4, writes the
// second word (9) and answers 1 with command 2, but refuses 7.
TEST_F(EngineTest, SharedDeviceSetRoutesByTheRequestersModule)
{
    LogCapture log;
    ask(6, 81, 430, u32(5)); // cgi sends on behalf of ui
    auto g = recv(5);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->pkg.cmd_id, 17u);
    EXPECT_EQ(g->pkg.cmd_len, 360u);
    ask(6, 82, 430, u32(4));
    EXPECT_FALSE(recv(4));
    EXPECT_TRUE(log.contains("unsupport mod id4"));
    ask(6, 83, 443, {4, 0, 0, 0, 9, 0, 0, 0});
    g = recv(4);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->pkg.cmd_id, 2u);
    EXPECT_EQ(g->word(), 1u);
    EXPECT_EQ(g_stored_u32, 9u);
    ask(6, 84, 443, u32(7));
    EXPECT_TRUE(log.contains("unsupport mod id7"));
    ask(6, 85, 430, {}); // empty request: module id reads 0
    EXPECT_TRUE(log.contains("unsupport mod id0"));
}

// A row without a parser only logs. Every forwarded row gets a non-zero action type other than 126
// and 157, while the direct query 26 gets type 0.
TEST_F(EngineTest, RowsWithoutParserAndTypesAvoidReservedNumbers)
{
    LogCapture log;
    ask(6, 91, 154);
    EXPECT_TRUE(log.contains("command without pasrse function : pCmdParser->m_uCmdId = 154"));
    for (uint32_t cmd : {25u, 41u, 59u, 133u, 9u}) {
        uint32_t t = req_engine_action_type(cmd);
        EXPECT_GT(t, 0u);
        EXPECT_NE(t, 126u);
        EXPECT_NE(t, 157u);
    }
    EXPECT_EQ(req_engine_action_type(26), 0u);
}

// The after-answer hook sees the kept request while its action is still held,
// and the action is freed once the hook has run.
TEST_F(EngineTest, AfterHookSeesTheKeptRequestBeforeTheActionIsFreed)
{
    // Reset so the check cannot pass on a value left by an earlier test.
    g_after_value = -1;
    ask(6, 51, 29, {33});
    auto fwd = recv(1);
    ASSERT_TRUE(fwd);
    send(1, VT_CMD_TYPE_ANSWER, fwd->pkg.act_id, 45, u32(1));
    ASSERT_TRUE(recv(6));
    EXPECT_EQ(g_after_value, 33);
    EXPECT_EQ(g_after_result, 1u);
    EXPECT_EQ(vt_action_in_use_count(), 0u);
}
