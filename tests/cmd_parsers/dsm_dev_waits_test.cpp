// Waits of the device-stream and shared device rows beyond a silent owner
// (the repeat, the rollback, the record stream): the real tables, dispatcher
// and rings in one process, on the substitute clock.
#include <cstring>
#include <gtest/gtest.h>
#include <optional>
#include <sys/shm.h>
#include <vector>

#include "action/mng_action__dat_sub_pub.h"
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
