// Waits of the device-stream and shared device rows whose scheme is not a
// plain single wait: the real tables, the real dispatcher and rings in one
// process, on the substitute clock, with the factory configuration loaded.
#include <cstring>
#include <gtest/gtest.h>
#include <optional>
#include <sys/shm.h>
#include <vector>

#include "action/mng_action__dat_sub_pub.h"
#include "action/panel_action_types.h"
#include "action/radio_addtion.h"
#include "action/record_stream.h"
#include "cmd_parsers/req_engine.h"
#include "cmd_parsers/req_tables.h"
#include "conf/conf_record.h"
#include "framework/vt_action.h"
#include "framework/vt_action_types.h"
#include "framework/vt_clock.h"
#include "framework/vt_eps.h"
#include "framework/vt_module.h"
#include "framework/vt_module_ids.h"
#include "framework/vt_parser.h"
#include "tests/conf/conf_accessor_fixture.h"
#include "tests/framework/framework_fixture.h"

namespace
{
using bytes = std::vector<uint8_t>;

bytes u32(uint32_t v)
{
    return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
}
bytes cat(bytes a, const bytes &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct Got {
    vt_cmd_pkg pkg;
    bytes data() const { return {pkg.cmd_dat, pkg.cmd_dat + pkg.cmd_len}; }
    uint32_t word() const
    {
        uint32_t v = 0;
        std::memcpy(&v, pkg.cmd_dat, std::min<uint32_t>(4, pkg.cmd_len));
        return v;
    }
};

class DsmDevWaits : public AccessorTest
{
  protected:
    void SetUp() override
    {
        AccessorTest::SetUp();
        vt_clock_manual_install({1000000, 0});
        ASSERT_EQ(module_init(0, 456, MNG_ACTION_TYPE_NUM, VT_MNG_ACTION_SIZE), 0);
        ASSERT_EQ(req_engine_register(kMngFamilyTables, kMngFamilyTableCount), 0);
        ASSERT_EQ(panel_register_action_types(), 0); // the dial chain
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
        dat_src_manger_reset();
        vt_eps_detach_all();
        vt_log_detach_ring();
        req_engine_reset();
        vt_action_type_reset();
        vt_cmd_parser_reset();
        vt_clock_set_source(nullptr);
        AccessorTest::TearDown();
    }
    void send(uint32_t from, uint32_t type, uint32_t act, uint32_t id, const bytes &data)
    {
        vt_cmd_pkg p = make_pkg(type, act, id, std::string(data.begin(), data.end()));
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
    // Every packet module m receives until it gets one with `cmd_id`, tick by
    // tick; the tick it arrived at (-1 when none within max_ticks).
    int ticks_until(uint32_t m, uint32_t cmd_id, int max_ticks, Got *out)
    {
        for (int t = 1; t <= max_ticks; ++t) {
            vt_clock_manual_advance(100000);
            pump();
            while (auto g = recv(m)) {
                if (g->pkg.cmd_id == cmd_id) {
                    *out = *g;
                    return t;
                }
            }
        }
        return -1;
    }
    void drain(uint32_t m)
    {
        while (recv(m)) {
        }
    }

    vt_eps peer[7] = {};
};

constexpr uint32_t DSM = 2, MISC = 3, GNSS = 1;

// A request the owner never answers: the requester's answer (3 for a
// setting, zeros for a query) comes at the tick the scheme's waits add up to.
TEST_F(DsmDevWaits, SilentOwnerIsAnsweredAfterTheSchemesTotalWait)
{
    struct Case {
        bytes req;
        uint32_t cmd, owner, owner_cmd, answer_id;
        int ticks;
        uint32_t word; // the answer's first word
    } cases[] = {
        {u32(1), 177, MISC, 37, 99, 1800, 3},        // budget: first 50, budget 1800, step 50
        {u32(0), 178, MISC, 35, 99, 1800, 3},        //
        {u32(0), 180, MISC, 38, 99, 1200, 3},        // budget 1200
        {u32(0), 181, MISC, 39, 99, 1800, 3},        //
        {u32(2), 218, MISC, 64, 99, 600, 3},         // budget 600
        {u32(0), 222, MISC, 67, 99, 99 + 3 * 80, 3}, // counted retry: first 99, re-arm 80
        {u32(0), 239, DSM, 101, 62, 160, 0},         // budget 160, answered zeros
        {u32(2), 204, MISC, 54, 99, 80, 3},          // sent twice: first waits 80, 160, 240, 160
        {u32(0x43e14000), 206, MISC, 55, 99, 160, 3},
        {u32(3), 208, MISC, 56, 99, 240, 3},
        {u32(3), 210, MISC, 57, 99, 160, 3},
        {cat(u32(DSM), bytes(33, 0)), 418, MISC, 62, 2, 80 + 3 * 99, 3}, // counted retry: first 80, re-arm 99
        {cat(u32(DSM), u32(1)), 422, MISC, 62, 2, 80 + 3 * 99, 3},
        {cat(u32(DSM), u32(1)), 424, MISC, 62, 2, 80 + 3 * 99, 3},
        {cat(u32(DSM), bytes(25, 0)), 426, MISC, 62, 2, 80 + 3 * 99, 3},
        {cat(u32(DSM), u32(1)), 400, GNSS, 36, 2, 90 + 50, 3}, // position asked twice
        {cat(u32(DSM), u32(1)), 401, 4, 41, 2, 80, 3},
    };
    for (const Case &c : cases) {
        drain(c.owner);
        send(DSM, VT_CMD_TYPE_ASK, 31, c.cmd, c.req);
        auto fwd = recv(c.owner);
        ASSERT_TRUE(fwd) << c.cmd;
        EXPECT_EQ(fwd->pkg.cmd_id, c.owner_cmd) << c.cmd;
        Got g{};
        EXPECT_EQ(ticks_until(DSM, c.answer_id, 2000, &g), c.ticks) << c.cmd;
        EXPECT_EQ(g.pkg.act_id, 31u) << c.cmd;
        EXPECT_EQ(g.word(), c.word) << c.cmd;
        EXPECT_EQ(vt_action_in_use_count(), 0u) << c.cmd;
        EXPECT_EQ(req_engine_kept_in_use(), 0u) << c.cmd;
    }
}

// set_radio_fec with a silent misc: answered 3 after 80 + 3 x 99 ticks, and
// the changed record stays stored; a refusal puts the previous one back.
TEST_F(DsmDevWaits, RadioFecKeepsTheChangeOnSilenceAndRestoresOnRefusal)
{
    send(DSM, VT_CMD_TYPE_ASK, 5, 424, cat(u32(DSM), u32(1)));
    ASSERT_TRUE(recv(MISC));
    Got g{};
    EXPECT_EQ(ticks_until(DSM, 2, 400, &g), 80 + 3 * 99);
    EXPECT_EQ(g.word(), 3u);
    radio_addtion rec{};
    ASSERT_EQ(radio_addtion_get(&rec), 0);
    EXPECT_EQ(rec.fec, 1u);

    send(DSM, VT_CMD_TYPE_ASK, 6, 424, cat(u32(DSM), u32(0)));
    auto fwd = recv(MISC);
    ASSERT_TRUE(fwd);
    ASSERT_EQ(radio_addtion_get(&rec), 0);
    EXPECT_EQ(rec.fec, 0u); // stored at once
    send(MISC, VT_CMD_TYPE_ANSWER, fwd->pkg.act_id, 62, u32(2));
    auto ans = recv(DSM);
    ASSERT_TRUE(ans);
    EXPECT_EQ(ans->pkg.cmd_id, 2u);
    EXPECT_EQ(ans->word(), 2u);
    ASSERT_EQ(radio_addtion_get(&rec), 0);
    EXPECT_EQ(rec.fec, 1u); // the previous record is back
    EXPECT_EQ(vt_action_in_use_count(), 0u);
}

// The repeat of a radio setting: dsm is answered after misc's first answer;
// misc's silence to the repeat ends it after 80 ticks without a second answer.
TEST_F(DsmDevWaits, RadioSettingRepeatEndsQuietly)
{
    send(DSM, VT_CMD_TYPE_ASK, 8, 208, u32(3));
    auto fwd = recv(MISC);
    ASSERT_TRUE(fwd);
    send(MISC, VT_CMD_TYPE_ANSWER, fwd->pkg.act_id, 56, u32(1));
    auto ans = recv(DSM);
    ASSERT_TRUE(ans);
    EXPECT_EQ(ans->pkg.cmd_id, 99u);
    EXPECT_EQ(ans->word(), 1u);
    auto again = recv(MISC);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->pkg.cmd_id, 56u);
    EXPECT_EQ(again->data(), u32(3));
    Got g{};
    EXPECT_EQ(ticks_until(DSM, 99, 100, &g), -1);
    EXPECT_EQ(vt_action_in_use_count(), 0u);
}

bytes blh(uint32_t valid, double b, double l, double h)
{
    record_stream_blh p{valid, b, l, h};
    const auto *raw = reinterpret_cast<const uint8_t *>(&p);
    return {raw, raw + sizeof(p)};
}

// A record stream becomes a requester of the raw and ephemeris data only once
// gnss gives a valid position; closing it takes it off again.
TEST_F(DsmDevWaits, RecordStreamRegistersOnlyWithAValidPosition)
{
    ASSERT_EQ(mng_config_file_init(), 0);
    ASSERT_EQ(dat_src_manger_init(), 0);
    drain(DSM);
    drain(4);
    auto registered = [](uint32_t dat, uint32_t stream) {
        return find_requester(dat_src_get(dat), VT_MOD_ID_FILE, stream) != nullptr;
    };
    drain(GNSS);
    send(DSM, VT_CMD_TYPE_ASK, 40, 400, cat(u32(DSM), u32(3)));
    auto ask = recv(GNSS);
    ASSERT_TRUE(ask);
    send(GNSS, VT_CMD_TYPE_ANSWER, ask->pkg.act_id, 36, blh(0, 30.5, 114.25, 20));
    auto ans = recv(DSM);
    ASSERT_TRUE(ans);
    EXPECT_EQ(ans->word(), 2u);
    EXPECT_FALSE(registered(DAT_ID_RAW, 3));
    EXPECT_FALSE(recv(4)); // the recorder is not asked to open it

    send(DSM, VT_CMD_TYPE_ASK, 41, 400, cat(u32(DSM), u32(3)));
    ask = recv(GNSS);
    ASSERT_TRUE(ask);
    send(GNSS, VT_CMD_TYPE_ANSWER, ask->pkg.act_id, 36, blh(1, 30.5, 114.25, 20));
    for (uint32_t dat : {DAT_ID_RAW, DAT_ID_RAW2, DAT_ID_EPH, DAT_ID_EPH2}) {
        EXPECT_TRUE(registered(dat, 3)) << dat;
    }
    auto open = recv(4);
    ASSERT_TRUE(open);
    EXPECT_EQ(open->pkg.cmd_id, RECORD_STREAM_FILE_OPEN);
    send(4, VT_CMD_TYPE_ANSWER, open->pkg.act_id, 40, u32(1));
    ans = recv(DSM);
    ASSERT_TRUE(ans);
    EXPECT_EQ(ans->pkg.act_id, 41u);
    EXPECT_EQ(ans->word(), 1u);

    send(DSM, VT_CMD_TYPE_ASK, 42, 401, cat(u32(DSM), u32(3)));
    auto close = recv(4);
    ASSERT_TRUE(close);
    send(4, VT_CMD_TYPE_ANSWER, close->pkg.act_id, 41, u32(1));
    EXPECT_FALSE(registered(DAT_ID_RAW, 3));
    EXPECT_FALSE(registered(DAT_ID_EPH, 3));
}
} // namespace

// set_radio_addtion_para: misc agrees but the record cannot be stored; the
// requester is not told success, the deadline answers 3 instead.
TEST_F(DsmDevWaits, RadioAddtionStoreFailureIsAnsweredByTheTimer)
{
    send(DSM, VT_CMD_TYPE_ASK, 9, 418, cat(u32(DSM), cat(u32(2), bytes(29, 0))));
    auto fwd = recv(MISC);
    ASSERT_TRUE(fwd);
    edit_at(tree(), "ModuleList.misc.Radio", nullptr); // nowhere to store the record
    send(MISC, VT_CMD_TYPE_ANSWER, fwd->pkg.act_id, 62, u32(1));
    EXPECT_FALSE(recv(DSM));
    Got g{};
    EXPECT_EQ(ticks_until(DSM, 2, 400, &g), 80 + 3 * 99);
    EXPECT_EQ(g.pkg.act_id, 9u);
    EXPECT_EQ(g.word(), 3u);
    EXPECT_EQ(vt_action_in_use_count(), 0u);
    EXPECT_EQ(req_engine_kept_in_use(), 0u);
}
