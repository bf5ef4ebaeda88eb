// The work-mode switch (row 447) through the real dispatcher and rings, with
// misc, dsm and gnss simulated in this process, on the substitute clock: one
// table of cases, each a starting state, a request, how the peers answer, and
// the commands, final answer and stored state that must follow.
#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <string>
#include <sys/shm.h>
#include <vector>

#include "action/base_position_avg.h"
#include "action/init_action.h"
#include "action/init_payloads.h"
#include "action/init_steps.h"
#include "action/work_mode.h"
#include "cmd_parsers/req_engine.h"
#include "cmd_parsers/req_tables.h"
#include "conf/conf_accessors.h"
#include "conf/conf_file.h"
#include "framework/vt_action_types.h"
#include "framework/vt_clock.h"
#include "framework/vt_eps.h"
#include "framework/vt_module.h"
#include "framework/vt_share_data.h"
#include "sys/sys_hw_desc.h"
#include "sys/sys_hw_file.h"
#include "table/power_status.h"
#include "tests/framework/framework_fixture.h"
#include "tests/integration/integration_util.h"

namespace
{
enum Hw { HW_FULL, HW_NO_RADIO, HW_NO_MODEM, HW_UNKNOWN_MODEM };
constexpr uint32_t kSilent = 0;
constexpr int kMaxTicks = 1200;
const share_work_mode kEmptyBlock{};

struct Req {
    uint32_t from, h, s, mode;
    uint32_t base_mode;
};

struct Case {
    const char *name;
    Hw hw;
    uint32_t radio;                 // radio power status at the start
    uint32_t status3g, mode3g, sim; // 3G status block words
    uint32_t netlink;               // link 0 status
    Req req;
    std::map<std::string, uint32_t> answers; // "misc60" -> result word; unlisted: 1
    const char *trace;                       // asks seen by misc/dsm/gnss ("!": without action); nullptr: unchecked
    uint32_t result, code;
    int at_tick;          // tick of the final answer; 0: unchecked
    uint32_t stored_mode; // 0: the stored work mode stays as it was
};

// clang-format off
const Case kCases[] = {
    // Modes end to end.
    {"rover radio, radio on: straight to stage 4", HW_FULL, 2, 0, 0, 0, 0, {6, 0, 0, 5, 1}, {}, "misc83 gnss43/1", 1, 0, 0, 5},
    {"rover radio, radio off: power on, parameters", HW_FULL, 3, 0, 0, 0, 0, {6, 0, 0, 5, 1}, {}, "misc59 misc61 gnss43/1", 1, 0, 0, 5},
    {"base radio from ui", HW_FULL, 3, 0, 0, 0, 0, {5, 0, 0, 9, 3}, {}, "misc59 misc61 gnss43/3", 1, 0, 0, 9},
    {"rover caster: radio off, dial, link open", HW_FULL, 2, 2, 0, 0, 0, {6, 0, 0, 1, 1}, {}, "misc83 misc60 misc83 misc34 dsm73 gnss43/1", 1, 0, 0, 1},
    {"rover gsm: data call hung up, gsm dial not waited, link closed", HW_FULL, 3, 3, 1, 0, 2, {5, 0, 0, 2, 1}, {}, "misc83 misc35 misc83 misc34! dsm74 gnss43/1", 1, 0, 0, 2},
    {"base apis from dsm: open link re-opened", HW_FULL, 3, 0, 0, 0, 2, {2, 2, 2, 0, 3}, {}, "misc83*2 dsm74 dsm73 gnss43/3", 1, 0, 0, 7},
    {"rover apis", HW_FULL, 3, 1, 0, 0, 0, {6, 0, 0, 3, 1}, {}, "misc83*2 dsm73 gnss43/1", 1, 0, 0, 3},
    {"rover pda: radio cleared only", HW_FULL, 2, 0, 0, 0, 0, {6, 0, 0, 4, 1}, {}, "misc83 misc60 misc83 gnss43/1", 1, 0, 0, 4},
    {"base external radio", HW_FULL, 3, 0, 0, 0, 0, {6, 0, 0, 8, 3}, {}, "misc83*2 gnss43/3", 1, 0, 0, 8},
    {"base combination, automatic base sent as 4", HW_FULL, 3, 0, 0, 0, 0, {6, 0, 0, 10, 2}, {}, "misc83*2 dsm73 gnss43/4", 1, 0, 0, 10},
    // Each mode from a rover on the built-in radio (radio on, modem idle) and
    // from a base on the mobile network (data call up, link connected).
    {"rover radio -> mode 1", HW_FULL, 2, 2, 0, 0, 0, {6, 0, 0, 1, 1}, {}, "misc83 misc60 misc83 misc34 dsm73 gnss43/1", 1, 0, 0, 1},
    {"rover radio -> mode 2", HW_FULL, 2, 2, 0, 0, 0, {6, 0, 0, 2, 1}, {}, "misc83 misc60 misc83 misc34! gnss43/1", 1, 0, 0, 2},
    {"rover radio -> mode 3", HW_FULL, 2, 2, 0, 0, 0, {6, 0, 0, 3, 1}, {}, "misc83 misc60 misc83 misc34 dsm73 gnss43/1", 1, 0, 0, 3},
    {"rover radio -> mode 4", HW_FULL, 2, 2, 0, 0, 0, {6, 0, 0, 4, 1}, {}, "misc83 misc60 misc83 gnss43/1", 1, 0, 0, 4},
    {"rover radio -> mode 5", HW_FULL, 2, 2, 0, 0, 0, {6, 0, 0, 5, 1}, {}, "misc83 gnss43/1", 1, 0, 0, 5},
    {"rover radio -> mode 6", HW_FULL, 2, 2, 0, 0, 0, {6, 0, 0, 6, 3}, {}, "misc83 misc60 misc83 misc34! gnss43/3", 1, 0, 0, 6},
    {"rover radio -> mode 7", HW_FULL, 2, 2, 0, 0, 0, {6, 0, 0, 7, 3}, {}, "misc83 misc60 misc83 misc34 dsm73 gnss43/3", 1, 0, 0, 7},
    {"rover radio -> mode 8", HW_FULL, 2, 2, 0, 0, 0, {6, 0, 0, 8, 3}, {}, "misc83 misc60 misc83 gnss43/3", 1, 0, 0, 8},
    {"rover radio -> mode 9", HW_FULL, 2, 2, 0, 0, 0, {6, 0, 0, 9, 3}, {}, "misc83 gnss43/3", 1, 0, 0, 9},
    {"rover radio -> mode 10", HW_FULL, 2, 2, 0, 0, 0, {6, 0, 0, 10, 3}, {}, "misc83 misc60 misc83 misc34 dsm73 gnss43/3", 1, 0, 0, 10},
    {"base mobile -> mode 1", HW_FULL, 3, 1, 1, 0, 2, {6, 0, 0, 1, 1}, {}, "misc83 misc35 misc83 dsm74 dsm73 gnss43/1", 1, 0, 0, 1},
    {"base mobile -> mode 2", HW_FULL, 3, 1, 1, 0, 2, {6, 0, 0, 2, 1}, {}, "misc83 misc35 misc83 dsm74 gnss43/1", 1, 0, 0, 2},
    {"base mobile -> mode 3", HW_FULL, 3, 1, 1, 0, 2, {6, 0, 0, 3, 1}, {}, "misc83 misc35 misc83 dsm74 dsm73 gnss43/1", 1, 0, 0, 3},
    {"base mobile -> mode 4", HW_FULL, 3, 1, 1, 0, 2, {6, 0, 0, 4, 1}, {}, "misc83*2 dsm74 gnss43/1", 1, 0, 0, 4},
    {"base mobile -> mode 5", HW_FULL, 3, 1, 1, 0, 2, {6, 0, 0, 5, 1}, {}, "misc59 misc61 dsm74 gnss43/1", 1, 0, 0, 5},
    {"base mobile -> mode 6", HW_FULL, 3, 1, 1, 0, 2, {6, 0, 0, 6, 3}, {}, "misc83 misc35 misc83 dsm74 gnss43/3", 1, 0, 0, 6},
    {"base mobile -> mode 7", HW_FULL, 3, 1, 1, 0, 2, {6, 0, 0, 7, 3}, {}, "misc83 misc35 misc83 dsm74 dsm73 gnss43/3", 1, 0, 0, 7},
    {"base mobile -> mode 8", HW_FULL, 3, 1, 1, 0, 2, {6, 0, 0, 8, 3}, {}, "misc83*2 dsm74 gnss43/3", 1, 0, 0, 8},
    {"base mobile -> mode 9", HW_FULL, 3, 1, 1, 0, 2, {6, 0, 0, 9, 3}, {}, "misc59 misc61 dsm74 gnss43/3", 1, 0, 0, 9},
    {"base mobile -> mode 10", HW_FULL, 3, 1, 1, 0, 2, {6, 0, 0, 10, 3}, {}, "misc83 misc35 misc83 dsm74 dsm73 gnss43/3", 1, 0, 0, 10},
    // Refused at once.
    {"no modem refuses every switch", HW_NO_MODEM, 3, 0, 0, 0, 0, {6, 0, 0, 5, 1}, {}, "", 2, 0, 0, 0},
    {"wrong datalinks from dsm", HW_FULL, 3, 0, 0, 0, 0, {2, 3, 8, 0, 1}, {}, "", 2, 0, 0, 0},
    {"wrong module", HW_FULL, 3, 0, 0, 0, 0, {1, 0, 0, 5, 1}, {}, "", 2, 0, 0, 0},
    {"103 no built-in radio", HW_NO_RADIO, 3, 0, 0, 0, 0, {6, 0, 0, 9, 3}, {}, "", 2, 103, 0, 0},
    // Failures below stage 6 still send the base position (without action) and store the mode.
    {"307 no usable modem", HW_UNKNOWN_MODEM, 3, 0, 0, 0, 0, {6, 0, 0, 7, 3}, {}, "misc83 gnss43!", 2, 307, 0, 7},
    {"404 Wi-Fi station", HW_FULL, 3, 0, 0, 0, 0, {2, 32, 2, 0, 3}, {}, "misc83 gnss43!", 2, 404, 0, 7},
    {"503 Ethernet", HW_FULL, 3, 0, 0, 0, 0, {2, 64, 1, 0, 1}, {}, "misc83 gnss43!", 2, 503, 0, 1},
    {"301 no SIM", HW_FULL, 3, 0, 0, 2, 0, {6, 0, 0, 1, 1}, {}, "misc83*2 gnss43!", 2, 301, 0, 1},
    {"304 SIM not registered", HW_FULL, 3, 0, 0, 3, 0, {6, 0, 0, 6, 3}, {}, "misc83*2 gnss43!", 2, 304, 0, 6},
    {"100 radio power off fails 11 times", HW_FULL, 2, 0, 0, 0, 0, {6, 0, 0, 4, 1}, {{"misc60", 2}}, "misc83 misc60*11 gnss43!", 2, 100, 0, 4},
    {"303 dial on fails 11 times", HW_FULL, 3, 8, 0, 0, 0, {6, 0, 0, 1, 1}, {{"misc34", 2}}, "misc83*2 misc34*11 gnss43!", 2, 303, 0, 1},
    {"1 link open fails 11 times", HW_FULL, 3, 0, 0, 0, 0, {6, 0, 0, 3, 1}, {{"dsm73", 2}}, "misc83*2 dsm73*11 gnss43!", 2, 1, 0, 3},
    {"102 radio power on fails 11 times", HW_FULL, 3, 0, 0, 0, 0, {6, 0, 0, 5, 1}, {{"misc59", 2}}, "misc59*11 gnss43!", 2, 102, 0, 5},
    {"101 radio parameters fail 11 times", HW_FULL, 3, 0, 0, 0, 0, {6, 0, 0, 5, 1}, {{"misc61", 2}}, "misc59 misc61*11 gnss43!", 2, 101, 0, 5},
    {"300 dial off fails 11 times", HW_FULL, 3, 1, 1, 0, 2, {6, 0, 0, 2, 1}, {{"misc35", 2}}, "misc83 misc35*11 gnss43!", 2, 300, 0, 2},
    {"300 SIM error of another kind", HW_FULL, 3, 0, 0, 4, 0, {6, 0, 0, 1, 1}, {}, "misc83*2 gnss43!", 2, 300, 0, 1},
    // The budget: 80 ticks, then eleven re-arms of 80; the twelfth deadline spends it.
    {"silent misc: result 3 when the budget is spent", HW_FULL, 3, 0, 0, 0, 0, {6, 0, 0, 8, 3}, {{"misc83", kSilent}}, "misc83", 3, 0, 960, 0},
    // A module silent at any step: result 3 when the budget is spent, not before.
    {"silent misc60 (rover radio, pda)", HW_FULL, 2, 2, 0, 0, 0, {6, 0, 0, 4, 1}, {{"misc60", kSilent}}, nullptr, 3, 0, 960, 0},
    {"silent misc59 (radio off, rover radio)", HW_FULL, 3, 2, 0, 0, 0, {6, 0, 0, 5, 1}, {{"misc59", kSilent}}, nullptr, 3, 0, 960, 0},
    {"silent misc61 (radio off, rover radio)", HW_FULL, 3, 2, 0, 0, 0, {6, 0, 0, 5, 1}, {{"misc61", kSilent}}, nullptr, 3, 0, 960, 0},
    {"silent misc34 (rover caster dial)", HW_FULL, 3, 2, 0, 0, 0, {6, 0, 0, 1, 1}, {{"misc34", kSilent}}, nullptr, 3, 0, 960, 0},
    {"silent misc35 (base mobile, rover gsm)", HW_FULL, 3, 1, 1, 0, 2, {6, 0, 0, 2, 1}, {{"misc35", kSilent}}, nullptr, 3, 0, 960, 0},
    {"silent dsm74 (base mobile, rover pda)", HW_FULL, 3, 1, 1, 0, 2, {6, 0, 0, 4, 1}, {{"dsm74", kSilent}}, nullptr, 3, 0, 960, 0},
    {"silent dsm73 (rover radio, rover apis)", HW_FULL, 2, 2, 0, 0, 0, {6, 0, 0, 3, 1}, {{"dsm73", kSilent}}, nullptr, 3, 0, 960, 0},
    {"silent gnss43 (rover radio, base radio)", HW_FULL, 2, 2, 0, 0, 0, {6, 0, 0, 9, 3}, {{"gnss43", kSilent}}, nullptr, 3, 0, 960, 0},
    {"base position keeps failing: no counter limit, result 3", HW_FULL, 3, 0, 0, 0, 0, {6, 0, 0, 8, 3}, {{"gnss43", 2}}, nullptr, 3, 0, 960, 0},
};
// clang-format on

// `height` differs from case to case, so each sends its base position.
std::vector<uint8_t> request(const Req &r, double height = 30.0)
{
    wm_request w{r.from, r.h, r.s, r.mode, 0.25, 1.5, height, r.base_mode};
    std::vector<uint8_t> v(sizeof(w));
    std::memcpy(v.data(), &w, sizeof(w));
    return v;
}

// "a a a b" -> "a*3 b"
std::string compress(const std::vector<std::string> &seen)
{
    std::string out;
    for (size_t i = 0; i < seen.size();) {
        size_t j = i;
        while (j < seen.size() && seen[j] == seen[i]) {
            ++j;
        }
        out += (out.empty() ? "" : " ") + seen[i] + (j - i > 1 ? "*" + std::to_string(j - i) : "");
        i = j;
    }
    return out;
}

class WorkModeSwitch : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        sb.activate();
        vt_clock_manual_install({1000000, 0});
        ASSERT_EQ(module_init(0, 456, MNG_ACTION_TYPE_NUM, 392), 0);
        sb.write_file("/data/app/conf/q19.cfg", read_source_file("etc/default.cfg"));
        conf_set_config_path(nullptr);
        ASSERT_EQ(init_config(), 0);
        ASSERT_EQ(work_mode_register_action_type(), 0);
        ASSERT_EQ(req_engine_register(kMngFamilyTables, kMngFamilyTableCount), 0);
        ASSERT_EQ(share_data_area_init(), 0);
        for (uint32_t m = 1; m <= 6; ++m) {
            ASSERT_EQ(vt_eps_init(m, &peer[m]), 0);
        }
    }
    void TearDown() override
    {
        work_mode_reset();
        for (uint32_t m = 1; m <= 6; ++m) {
            shmdt(peer[m].to_mng);
            shmdt(peer[m].to_mod);
        }
        vt_eps_detach_all();
        share_data_area_detach();
        vt_log_detach_ring();
        req_engine_reset();
        hw_desc_load("/nonexistent");
        table_power_status_reset();
        vt_clock_set_source(nullptr);
        sb.remove_segments();
    }
    void load_hw(Hw hw)
    {
        std::string block = read_source_file("etc/hw/platform1.sys");
        block.resize(HW_FILE_SIZE, '\0');
        if (hw == HW_NO_RADIO) {
            block[HW_FILE_CODE_OFF + 9] = '0';
        } else if (hw == HW_NO_MODEM) {
            block[HW_FILE_CODE_OFF + 8] = '0';
        } else if (hw == HW_UNKNOWN_MODEM) {
            std::memcpy(&block[HW_FILE_MODEM_OFF], "XX999", 5);
        }
        sb.write_file("/update/hw/sys", block);
        ASSERT_EQ(hw_desc_load(), 1);
        ASSERT_EQ(hw_desc_get_radio_num(), hw == HW_NO_RADIO ? 0u : 1u);
        ASSERT_EQ(hw_desc_get_gprs_num(), hw == HW_NO_MODEM ? 0u : 1u);
    }
    void set_state(const Case &c)
    {
        table_set_radio_power_status(c.radio);
        share_3g_status st{};
        uint32_t words[3] = {c.status3g, c.mode3g, c.sim};
        std::memcpy(st.raw, words, sizeof(words));
        set_3g_status_share_data_area(&st);
        share_netlink_status nl{};
        nl.status[0] = c.netlink;
        set_netlink_status_share_data_area(&nl);
    }
    void send(uint32_t from, uint32_t type, uint32_t act, uint32_t id, const std::vector<uint8_t> &data)
    {
        vt_cmd_pkg p = make_pkg(type, act, id, std::string(data.begin(), data.end()));
        ASSERT_EQ(vt_ring_send(peer[from].to_mng, &p), 0);
    }
    void pump() { run_until_idle(); }
    std::optional<vt_cmd_pkg> recv(uint32_t m) { return ring_take(peer[m].to_mod); }
    // misc, dsm and gnss answer what they received (once per tick, as a peer would).
    // misc, dsm and gnss answer what they received (once per tick, as a peer
    // would); the requester's command 28 is kept in *final.
    void answer_peers(const Case &c, std::vector<std::string> *seen, std::optional<vt_cmd_pkg> *final)
    {
        static const char *const kNames[] = {"", "gnss", "dsm", "misc", "file", "ui", "cgi"};
        for (uint32_t m : {3u, 2u, 1u, 5u, 6u}) { // misc, dsm, gnss: in the order the switch sends
            while (auto p = recv(m)) {
                if (m == c.req.from && p->cmd_type == VT_CMD_TYPE_ANSWER && p->cmd_id == 28) {
                    *final = *p;
                    continue;
                }
                std::string key = kNames[m] + std::to_string(p->cmd_id);
                std::string shown = key;
                if (key == "gnss43") {
                    uint32_t mode = 0;
                    std::memcpy(&mode, p->cmd_dat, 4);
                    shown += p->act_id == VT_ACT_ID_NONE ? "!" : "/" + std::to_string(mode);
                } else if (p->act_id == VT_ACT_ID_NONE) {
                    shown += "!";
                }
                seen->push_back(shown);
                if (key == "dsm73") {
                    last_open.assign(p->cmd_dat, p->cmd_dat + p->cmd_len);
                }
                if (p->act_id == VT_ACT_ID_NONE || m > 3) {
                    continue;
                }
                auto it = c.answers.find(key);
                uint32_t result = it == c.answers.end() ? 1 : it->second;
                if (result != kSilent) {
                    uint32_t v[1] = {result};
                    send(m, VT_CMD_TYPE_ANSWER, p->act_id, 999,
                         {reinterpret_cast<uint8_t *>(v), reinterpret_cast<uint8_t *>(v) + 4});
                }
            }
        }
    }
    // Ticks until the requester gets command 28; -1 when it never does.
    int run(const Case &c, std::vector<std::string> *seen, vt_cmd_pkg *got)
    {
        for (int t = 0; t <= kMaxTicks; ++t) {
            if (t > 0) {
                vt_clock_manual_advance(100000);
            }
            pump();
            std::optional<vt_cmd_pkg> final;
            answer_peers(c, seen, &final);
            if (final) {
                *got = *final;
                return t;
            }
        }
        return -1;
    }

    Sandbox sb;
    vt_eps peer[7] = {};
    std::vector<uint8_t> last_open; // the last open record dsm received
};
} // namespace

TEST_F(WorkModeSwitch, EachPathEndsWithItsAnswerAndStoredState)
{
    double height = 100.0;
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        work_mode_reset(); // no link opened by an earlier case
        height += 1.0;
        load_hw(c.hw);
        set_state(c);
        uint32_t h0 = 0, s0 = 0, mode0 = 0;
        conf_get_new_work_mode(&h0, &s0, &mode0);
        set_work_mode_share_data_area(&kEmptyBlock);

        send(c.req.from, VT_CMD_TYPE_ASK, 41, 447, request(c.req, height));
        std::vector<std::string> seen;
        vt_cmd_pkg got{};
        LogCapture log;
        int t = run(c, &seen, &got);
        EXPECT_EQ(log.contains("[work mode] switch work mode outtime"), c.result == 3);
        EXPECT_EQ(log.contains("[work mode] mng work mode have waited 8 seconds now"), c.result == 3);
        EXPECT_EQ(log.contains("[work mode] mng work mode have waited 96 seconds now"), c.result == 3);
        ASSERT_GE(t, 0);
        EXPECT_EQ(got.cmd_id, 28u);
        EXPECT_EQ(got.act_id, 41u);
        ASSERT_EQ(got.cmd_len, 8u);
        wm_result r{};
        std::memcpy(&r, got.cmd_dat, sizeof(r));
        EXPECT_EQ(r.result, c.result);
        EXPECT_EQ(r.code, c.code);
        if (c.at_tick != 0) {
            EXPECT_EQ(t, c.at_tick);
        }
        if (c.trace != nullptr) {
            EXPECT_EQ(compress(seen), c.trace);
        }
        EXPECT_EQ(vt_action_in_use_count(), 0u);
        EXPECT_FALSE(work_mode_switch_running());

        uint32_t h = 0, s = 0, mode = 0;
        conf_get_new_work_mode(&h, &s, &mode);
        EXPECT_EQ(mode, c.stored_mode != 0 ? c.stored_mode : mode0);
        const share_work_mode *block = get_work_mode_share_data_area();
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block->word[0], c.result == 1 ? c.stored_mode : 0u);
    }
}

TEST_F(WorkModeSwitch, SecondRequestStopsTheFirstAndOnlyItIsAnswered)
{
    const Case &base_ext = kCases[8];
    load_hw(HW_FULL);
    set_state(base_ext);
    LogCapture log;
    send(6, VT_CMD_TYPE_ASK, 51, 447, request({6, 0, 0, 8, 3}));
    pump();
    auto first = recv(3); // misc holds the first switch's pseudo action
    ASSERT_TRUE(first);
    EXPECT_EQ(first->cmd_id, 83u);
    send(5, VT_CMD_TYPE_ASK, 52, 447, request({5, 0, 0, 5, 1}));
    pump();
    EXPECT_TRUE(log.contains("[work mode] user stop work mode switch process"));
    EXPECT_EQ(vt_action_in_use_count(), 1u);
    // The first switch's late answer finds no action.
    uint32_t one = 1;
    send(3, VT_CMD_TYPE_ANSWER, first->act_id, 999,
         {reinterpret_cast<uint8_t *>(&one), reinterpret_cast<uint8_t *>(&one) + 4});
    std::vector<std::string> seen;
    vt_cmd_pkg got{};
    Case second = base_ext;
    second.req = {5, 0, 0, 5, 1};
    ASSERT_GE(run(second, &seen, &got), 0);
    wm_result r{};
    std::memcpy(&r, got.cmd_dat, sizeof(r));
    EXPECT_EQ(got.act_id, 52u);
    EXPECT_EQ(r.result, 1u);
    EXPECT_EQ(compress(seen), "misc59 misc61 gnss43/1");
    EXPECT_FALSE(recv(6)); // the first requester is never answered
    for (const std::string &cmd : seen) {
        EXPECT_EQ(cmd.rfind("cgi", 0), std::string::npos) << cmd;
    }
    EXPECT_EQ(vt_action_in_use_count(), 0u);
}

TEST_F(WorkModeSwitch, PasswordsAreLoggedMasked)
{
    load_hw(HW_FULL);
    share_3g_para para{};
    std::strcpy(para.passwd, "sh4red-secret");
    set_3g_para_share_data_area(&para);
    conf_gprs_account acc{};
    conf_get_grps_account(&acc);
    std::strcpy(acc.password, "st0red-secret");
    ASSERT_EQ(conf_set_grps_account(&acc), 0);
    Case c = kCases[4]; // a data call is checked against the stored account
    c.mode3g = 1;
    c.radio = 2;
    c.req = {6, 0, 0, 1, 1};
    set_state(c);
    LogCapture log;
    send(6, VT_CMD_TYPE_ASK, 61, 447, request(c.req));
    std::vector<std::string> seen;
    vt_cmd_pkg got{};
    ASSERT_GE(run(c, &seen, &got), 0);
    EXPECT_TRUE(log.contains("[work mode] share area: csd:"));
    EXPECT_TRUE(log.contains("passwd:******"));
    EXPECT_FALSE(log.contains("sh4red-secret"));
    EXPECT_FALSE(log.contains("st0red-secret"));
    EXPECT_EQ(seen.at(1), "misc60"); // radio off first, then the changed account's call is hung up
    EXPECT_EQ(seen.at(2), "misc35");
}

TEST_F(WorkModeSwitch, AutoStartSettingsFollowTheDatalinks)
{
    struct Case {
        uint32_t h, s;
        uint32_t power_3g, dial_3g, link0, radio; // expected; 9: left as it was
    } cases[] = {
        {1, 8, 1, 0, 0, 1},  {2, 1, 1, 1, 1, 0},  {10, 10, 1, 1, 1, 0}, {4, 8, 1, 1, 0, 0},
        {32, 2, 9, 9, 9, 9}, {64, 1, 9, 9, 9, 9}, {8, 8, 1, 0, 0, 0},   {16, 8, 1, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.h) + "/" + std::to_string(c.s));
        // A state that no row of the table produces: 0, 1, 1, 1.
        ASSERT_EQ(conf_set_3g_auto_power_on(0), 0);
        ASSERT_EQ(conf_set_3g_auto_dial(1), 0);
        ASSERT_EQ(conf_set_link_auto_open(0, 1), 0);
        ASSERT_EQ(conf_set_radio_auto_power_on(1), 0);
        work_mode_save_auto_conf(c.h, c.s);
        uint32_t v[4] = {};
        conf_get_3g_auto_power_on(&v[0]);
        conf_get_3g_auto_dial(&v[1]);
        conf_get_link_auto_open(0, &v[2]);
        conf_get_radio_auto_power_on(&v[3]);
        const uint32_t before[4] = {0, 1, 1, 1};
        const uint32_t want[4] = {c.power_3g, c.dial_3g, c.link0, c.radio};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(v[i], want[i] == 9 ? before[i] : want[i]) << i;
        }
    }
}

// A switch to an automatic base that fails before its base-position stage still
// sends the base position the way that stage would: the averaging starts and
// the last averaged position is forgotten.
TEST_F(WorkModeSwitch, FailedSwitchToAnAutomaticBaseStartsTheAveraging)
{
    load_hw(HW_UNKNOWN_MODEM);
    Case c = kCases[0];
    c.radio = 3;
    c.req = {6, 0, 0, 7, 2};
    set_state(c);
    ASSERT_EQ(conf_set_last_position(0.5, 1.5, 40.0), 0);
    auto_base_position_start(0);
    send(6, VT_CMD_TYPE_ASK, 71, 447, request(c.req));
    std::vector<std::string> seen;
    vt_cmd_pkg got{};
    ASSERT_GE(run(c, &seen, &got), 0);
    wm_result r{};
    std::memcpy(&r, got.cmd_dat, sizeof(r));
    EXPECT_EQ(r.result, 2u);
    EXPECT_EQ(r.code, 307u);
    EXPECT_EQ(compress(seen), "misc83 gnss43!");
    EXPECT_TRUE(auto_base_position_active());
    double b = 1, l = 1, h = 1;
    ASSERT_EQ(conf_get_last_position(&b, &l, &h), 0);
    EXPECT_EQ(b, 0.0);
    EXPECT_EQ(l, 0.0);
    EXPECT_EQ(h, 0.0);
    auto_base_position_start(0);
}

// Whether link 6 is closed and opened again is judged against the link dsm
// runs (the network-link parameters block it keeps), not against what this
// manager last sent: after a restart, a link that matches link 0 is left alone.
TEST_F(WorkModeSwitch, LinkChangeIsJudgedAgainstTheLinkDsmRuns)
{
    load_hw(HW_FULL);
    Case c = kCases[6];
    c.radio = 3;
    c.status3g = 1;
    c.netlink = 2;
    c.req = {6, 0, 0, 3, 1}; // rover apis, link connected
    ASSERT_EQ(conf_set_link_ip_info(0, 0x0a010203, 2101, 0, "", 0), 0);
    struct {
        const char *name;
        const char *trace;
    } runs[] = {
        {"dsm runs another link: closed and opened with link 0", "misc83*2 dsm74 dsm73 gnss43/1"},
        {"after a restart, dsm runs link 0 as configured: left alone", "misc83*2 gnss43/1"},
    };
    double height = 50.0;
    for (const auto &r : runs) {
        SCOPED_TRACE(r.name);
        work_mode_reset(); // as after a restart of the manager
        set_state(c);
        send(6, VT_CMD_TYPE_ASK, 81, 447, request(c.req, height += 1.0));
        std::vector<std::string> seen;
        vt_cmd_pkg got{};
        ASSERT_GE(run(c, &seen, &got), 0);
        wm_result res{};
        std::memcpy(&res, got.cmd_dat, sizeof(res));
        EXPECT_EQ(res.result, 1u);
        EXPECT_EQ(compress(seen), r.trace);
        // dsm keeps what it was opened with in its parameters block.
        ASSERT_EQ(last_open.size(), sizeof(init_netlink_open));
        share_netlink_para block{};
        std::memcpy(block.raw, last_open.data(), sizeof(block.raw));
        ASSERT_EQ(set_netlink_para_share_data_area(&block), 0);
    }
}

// A switch to a mode whose corrections come over link 0 stores link 0's
// settings as the RTK entry of its server type when it stores the mode.
TEST_F(WorkModeSwitch, NetworkModeStoresLinkZeroAsTheRtkEntry)
{
    load_hw(HW_FULL);
    Case c = kCases[6];
    c.radio = 3;
    c.status3g = 1;
    c.req = {6, 0, 0, 3, 1}; // rover apis
    set_state(c);
    uint32_t link_type = 0, rtk_type = 0;
    ASSERT_EQ(conf_get_link_server_type(0, &link_type), 0);
    ASSERT_EQ(conf_set_link_server_type(0, link_type == 3 ? 2 : 3), 0);
    ASSERT_EQ(conf_get_link_server_type(0, &link_type), 0);
    ASSERT_EQ(conf_get_rtk_type(&rtk_type), 0);
    ASSERT_NE(rtk_type, link_type);
    ASSERT_EQ(conf_set_link_ip_info(0, 0x0a010203, 2101, 0, "", 0), 0);

    send(6, VT_CMD_TYPE_ASK, 82, 447, request(c.req));
    std::vector<std::string> seen;
    vt_cmd_pkg got{};
    ASSERT_GE(run(c, &seen, &got), 0);
    ASSERT_EQ(conf_get_rtk_type(&rtk_type), 0);
    EXPECT_EQ(rtk_type, link_type);
    uint32_t ip = 0, port = 0, is_host = 0;
    char host[64] = {};
    ASSERT_EQ(conf_get_rtk_ip_info(rtk_type, &ip, &port, &is_host, host, sizeof(host)), 0);
    EXPECT_EQ(ip, 0x0a010203u);
    EXPECT_EQ(port, 2101u);
}

// A switch to the mobile network powers and dials the modem itself: a modem
// init still running from start-up is stopped, not left to run beside it.
TEST_F(WorkModeSwitch, SwitchToTheMobileNetworkStopsTheModemInit)
{
    load_hw(HW_FULL);
    ASSERT_EQ(init_register_action_types(), 0);
    ASSERT_EQ(conf_set_3g_auto_power_on(1), 0);
    ASSERT_EQ(mng_init__3g(), 0);
    auto power_on = recv(3);
    ASSERT_TRUE(power_on); // the init waits for misc
    Case c = kCases[0];
    c.radio = 3;
    c.req = {6, 0, 0, 1, 1}; // rover on a caster over the mobile network
    set_state(c);
    LogCapture log;
    send(6, VT_CMD_TYPE_ASK, 91, 447, request(c.req));
    pump();
    EXPECT_TRUE(log.contains("user stop 3g initialization process"));
    std::vector<std::string> seen;
    vt_cmd_pkg got{};
    ASSERT_GE(run(c, &seen, &got), 0);
    EXPECT_EQ(vt_action_in_use_count(), 0u); // no init left waiting
}
