// The work-mode state evaluation and the pending work-mode check, on the
// substitute clock, with the six modules' rings served in this process.
#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <string>
#include <sys/shm.h>
#include <vector>

#include "action/work_mode.h"
#include "action/work_mode_pending.h"
#include "action/work_mode_state.h"
#include "cmd_parsers/req_engine.h"
#include "cmd_parsers/req_tables.h"
#include "conf/conf_accessors.h"
#include "conf/conf_file.h"
#include "framework/vt_action_types.h"
#include "framework/vt_clock.h"
#include "framework/vt_eps.h"
#include "framework/vt_module.h"
#include "framework/vt_share_data.h"
#include "mng/mod_init_steps.h"
#include "sys/sys_hw_desc.h"
#include "sys/sys_hw_file.h"
#include "table/port_monitor.h"
#include "table/power_status.h"
#include "table/table_actions.h"
#include "tests/framework/framework_fixture.h"
#include "tests/integration/integration_util.h"

namespace
{
constexpr uint32_t kSilent = 0;
constexpr char kStart[] = "[work mode] **********************START";
constexpr char kAttempted[] = "[work mode] pending work mode";

struct Words {
    uint32_t mode, h, s, base;
};

size_t count_lines(const std::string &text)
{
    size_t n = 0;
    for (const std::string &l : LogCapture::lines()) {
        n += l.find(text) != std::string::npos ? 1 : 0;
    }
    return n;
}

class WorkModePending : public ::testing::Test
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
        ASSERT_EQ(work_mode_pending_register_action_type(), 0);
        ASSERT_EQ(table_register_action_types(), 0);
        ASSERT_EQ(share_data_area_init(), 0);
        for (uint32_t m = 1; m <= 6; ++m) {
            ASSERT_EQ(vt_eps_init(m, &peer[m]), 0);
        }
        load_hw(true);
        set_uptime(250);
        // What an earlier test's tear-down ticks may have left (a switch run
        // while its port watchdog ran out).
        work_mode_reset();
        work_mode_pending_reset();
    }
    void TearDown() override
    {
        work_mode_reset();
        work_mode_pending_reset();
        expire_monitor();
        for (uint32_t m = 1; m <= 6; ++m) {
            shmdt(peer[m].to_mng);
            shmdt(peer[m].to_mod);
        }
        vt_eps_detach_all();
        share_data_area_detach();
        vt_log_detach_ring();
        hw_desc_load("/nonexistent");
        table_power_status_reset();
        vt_clock_set_source(nullptr);
        sb.remove_segments();
    }
    void load_hw(bool radio)
    {
        std::string block = read_source_file("etc/hw/platform1.sys");
        block.resize(HW_FILE_SIZE, '\0');
        if (!radio) {
            block[HW_FILE_CODE_OFF + 9] = '0';
        }
        sb.write_file("/update/hw/sys", block);
        ASSERT_EQ(hw_desc_load(), 1);
        ASSERT_EQ(hw_desc_get_radio_num(), radio ? 1u : 0u);
    }
    void set_uptime(uint32_t s) { sb.write_file("/proc/uptime", std::to_string(s) + ".42 812.10\n"); }
    // Mobile status, modem mode (3G status words 0 and 1) and link 0's status.
    static void set_peripherals(uint32_t status, uint32_t modem, uint32_t link, uint32_t radio)
    {
        share_3g_status st{};
        uint32_t words[2] = {status, modem};
        std::memcpy(st.raw, words, sizeof(words));
        set_3g_status_share_data_area(&st);
        share_netlink_status nl{};
        nl.status[0] = link;
        set_netlink_status_share_data_area(&nl);
        table_set_radio_power_status(radio);
    }
    static void set_record(Words w, uint32_t state)
    {
        wm_record r{};
        r.mode = w.mode;
        r.h_datalink = w.h;
        r.s_datalink = w.s;
        r.base_mode = w.base;
        r.state = state;
        ASSERT_EQ(wm_record_write(r), 0);
    }
    static void set_stored_base_mode(uint32_t mode)
    {
        conf_base_position pos = {mode, 0.5, 1.25, 40.0};
        ASSERT_EQ(conf_set_base_position(&pos), 0);
    }
    // The watchdog ends 8 s after its last keep-alive.
    void expire_monitor() { ticks(PORT_MONITOR_TICKS + 1); }
    void pump() { run_until_idle(); }
    std::optional<vt_cmd_pkg> recv(uint32_t m) { return ring_take(peer[m].to_mod); }
    // `n` ticks of 100 ms: the manager runs, then every module reads what it
    // got; misc, dsm and gnss answer each ask that carries an action with the
    // result of `answers` ("misc83" -> result; unlisted: 1; kSilent: none).
    void ticks(int n, const std::map<std::string, uint32_t> &answers = {})
    {
        static const char *const kNames[] = {"", "gnss", "dsm", "misc", "file", "ui", "cgi"};
        for (int t = 0; t < n; ++t) {
            vt_clock_manual_advance(100000);
            pump();
            for (uint32_t m = 1; m <= 6; ++m) {
                while (auto p = recv(m)) {
                    if (p->cmd_type == VT_CMD_TYPE_ANSWER) {
                        ++answers_out;
                        continue;
                    }
                    std::string key = kNames[m] + std::to_string(p->cmd_id);
                    asks.push_back(key + (p->act_id == VT_ACT_ID_NONE ? "!" : ""));
                    auto it = answers.find(key);
                    uint32_t result = it == answers.end() ? 1 : it->second;
                    if (p->act_id == VT_ACT_ID_NONE || m > 3 || result == kSilent) {
                        continue;
                    }
                    vt_cmd_pkg a = make_pkg(VT_CMD_TYPE_ANSWER, p->act_id, 999,
                                            std::string(reinterpret_cast<const char *>(&result), 4));
                    ASSERT_EQ(vt_ring_send(peer[m].to_mng, &a), 0);
                }
            }
        }
    }
    std::string asks_text() const
    {
        std::string out;
        for (const std::string &a : asks) {
            out += (out.empty() ? "" : " ") + a;
        }
        return out;
    }

    Sandbox sb;
    vt_eps peer[7] = {};
    std::vector<std::string> asks; // asks of the manager to the modules, in order
    int answers_out = 0;           // answers of the manager to any module
};

struct EvalCase {
    const char *name;
    uint32_t pair[2]; // monitored data-source port pair; {0, 0}: not monitored
    uint32_t status, modem, link, radio;
    uint32_t stored_base_mode;
    Words recorded;
    Words want;
};

const EvalCase kEvalCases[] = {
    // Fixed by the monitored pair.
    {"pair (2,2): rover on a controller", {2, 2}, 0, 0, 0, 3, 1, {9, 1, 8, 3}, {4, 16, 8, 1}},
    {"pair (x,3), link 2, status 3: rover APIS", {1, 3}, 3, 0, 2, 3, 1, {0, 0, 0, 0}, {3, 32, 2, 1}},
    {"pair (x,3), link 4, status 4: base APIS", {5, 3}, 4, 0, 4, 3, 3, {0, 0, 0, 0}, {7, 32, 2, 3}},
    {"pair (x,3), link 2, status 2: rover caster", {1, 3}, 2, 0, 2, 3, 1, {8, 8, 8, 3}, {1, 32, 1, 1}},
    {"pair (x,3) with the link down is no rule", {1, 3}, 3, 0, 1, 3, 3, {8, 8, 8, 3}, {8, 8, 8, 3}},
    {"pair (x,3) with status 5 is no rule", {1, 3}, 5, 0, 2, 3, 3, {8, 8, 8, 3}, {8, 8, 8, 3}},
    // The recorded mode agrees with what is seen.
    {"caster: data call and link", {0, 0}, 1, 1, 2, 3, 1, {1, 2, 1, 1}, {1, 2, 1, 1}},
    {"gsm rover: gsm call", {0, 0}, 0, 5, 0, 3, 1, {2, 4, 8, 1}, {2, 4, 8, 1}},
    {"built-in radio base: radio on", {0, 0}, 0, 0, 0, 2, 3, {9, 1, 8, 3}, {9, 1, 8, 3}},
    {"external radio base: nothing to see", {0, 0}, 0, 0, 0, 3, 3, {8, 8, 8, 3}, {8, 8, 8, 3}},
    {"combination: link up", {0, 0}, 0, 0, 4, 3, 2, {10, 10, 10, 2}, {10, 10, 10, 2}},
    {"base APIS: modem mode 4 and link 4", {0, 0}, 1, 4, 4, 3, 3, {7, 2, 2, 3}, {7, 2, 2, 3}},
    // It does not: replaced by the mode seen, or OTHER.
    {"radio rover with a gsm call: gsm rover", {0, 0}, 0, 6, 0, 3, 1, {5, 1, 8, 1}, {2, 4, 8, 1}},
    {"gsm base with the radio on: built-in radio base", {0, 0}, 0, 0, 0, 2, 3, {6, 4, 8, 3}, {9, 1, 8, 3}},
    {"radio on comes before a data call", {0, 0}, 1, 1, 2, 2, 1, {11, 0, 0, 1}, {5, 1, 8, 1}},
    {"caster not dialled (status 2): OTHER", {0, 0}, 2, 1, 2, 3, 1, {1, 2, 1, 1}, {11, 0, 0, 1}},
    {"combination with the link down: OTHER", {0, 0}, 1, 1, 0, 3, 2, {10, 10, 10, 2}, {11, 0, 0, 2}},
    {"nothing recorded, data call and link: caster", {0, 0}, 1, 1, 2, 3, 1, {0, 0, 0, 0}, {1, 2, 1, 1}},
    {"controller gone, data call: the recorded APIS kind", {0, 0}, 1, 4, 4, 3, 1, {4, 32, 2, 1}, {3, 2, 2, 1}},
    {"caster kind as a base has no mode: OTHER", {0, 0}, 1, 1, 2, 3, 3, {0, 2, 1, 3}, {11, 0, 0, 3}},
    {"controller recorded without the pair: OTHER", {0, 0}, 0, 0, 0, 3, 1, {4, 16, 8, 1}, {11, 0, 0, 1}},
};
} // namespace

TEST_F(WorkModePending, EvaluationWritesTheModeSeenOrKeepsTheOneThatAgrees)
{
    for (const EvalCase &c : kEvalCases) {
        SCOPED_TRACE(c.name);
        if (c.pair[1] != 0) {
            ASSERT_EQ(mng_init__monitor_data_source_io(c.pair), 0);
        } else if (port_monitor_active(nullptr)) {
            expire_monitor();
        }
        set_peripherals(c.status, c.modem, c.link, c.radio);
        set_stored_base_mode(c.stored_base_mode);
        set_record(c.recorded, WM_STATE_UNKNOWN);

        LogCapture log;
        const wm_record got = work_mode_state_evaluate();
        const wm_record rec = wm_record_read();
        EXPECT_EQ(std::memcmp(&got, &rec, sizeof(rec)), 0);
        EXPECT_EQ(rec.mode, c.want.mode);
        EXPECT_EQ(rec.h_datalink, c.want.h);
        EXPECT_EQ(rec.s_datalink, c.want.s);
        EXPECT_EQ(rec.base_mode, c.want.base);
        // OTHER says nothing runs as recorded: the state word stays.
        EXPECT_EQ(rec.state, c.want.mode == WM_OTHER ? uint32_t{WM_STATE_UNKNOWN} : uint32_t{WM_STATE_RUNNING});
        const bool changed = c.recorded.mode != c.want.mode || c.recorded.h != c.want.h || c.recorded.s != c.want.s;
        EXPECT_EQ(count_lines("[work mode] running work mode"), changed ? 1u : 0u);
        // Evaluated again with nothing changed: the same record, no line.
        work_mode_state_evaluate();
        EXPECT_EQ(std::memcmp(&rec, get_work_mode_share_data_area(), sizeof(rec)), 0);
        EXPECT_EQ(count_lines("[work mode] running work mode"), changed ? 1u : 0u);
    }
}

// The first deadline comes 30 ticks after start-up; in the first 200 s of
// uptime a record state of 0 or 3 keeps the check silent.
TEST_F(WorkModePending, QuietInTheFirst200SecondsUnlessASwitchWasSeen)
{
    struct Quiet {
        uint32_t uptime, state;
        bool acts;
    } cases[] = {
        {150, WM_STATE_UNKNOWN, false},  {150, WM_STATE_FAILED, false}, {150, WM_STATE_RUNNING, true},
        {199, WM_STATE_SWITCHING, true}, {200, WM_STATE_UNKNOWN, true}, {250, WM_STATE_FAILED, true},
    };
    ASSERT_EQ(conf_set_new_work_mode(8, 8, WM_BASE_EXTERNAL_RADIO), 0);
    ASSERT_EQ(mng_init__work_mode_record(), 0);
    EXPECT_EQ(vt_action_in_use_count(), 1u);
    for (const Quiet &q : cases) {
        SCOPED_TRACE(std::to_string(q.uptime) + " s, state " + std::to_string(q.state));
        work_mode_reset();
        work_mode_pending_reset();
        set_uptime(q.uptime);
        set_record({0, 0, 0, 0}, q.state);
        asks.clear();
        ticks(29, {{"misc83", kSilent}});
        EXPECT_EQ(wm_record_read().state, q.state);
        ticks(1, {{"misc83", kSilent}});
        EXPECT_EQ(asks_text(), q.acts ? "misc83" : "");
        EXPECT_EQ(work_mode_switch_running(), q.acts);
        // Acting, it first evaluated the record (nothing seen: OTHER), then started the switch.
        EXPECT_EQ(wm_record_read().mode, q.acts ? uint32_t{WM_OTHER} : 0u);
        EXPECT_EQ(wm_record_read().state, q.acts ? uint32_t{WM_STATE_SWITCHING} : q.state);
    }
    EXPECT_EQ(answers_out, 0);
}

// An uptime that cannot be read keeps the start-up quiet (logged once); a
// switch seen still lets the check act.
TEST_F(WorkModePending, UnreadableUptimeKeepsItQuiet)
{
    sb.write_file("/proc/uptime", "not a number\n");
    ASSERT_EQ(conf_set_new_work_mode(8, 8, WM_BASE_EXTERNAL_RADIO), 0);
    ASSERT_EQ(mng_init__work_mode_record(), 0);
    LogCapture log;
    ticks(150, {{"misc83", kSilent}});
    EXPECT_EQ(asks_text(), "");
    EXPECT_EQ(count_lines("[work mode] uptime not readable"), 1u);
    set_record({0, 0, 0, 0}, WM_STATE_RUNNING);
    ticks(30, {{"misc83", kSilent}});
    EXPECT_EQ(asks_text(), "misc83");
}

TEST_F(WorkModePending, OwnSwitchToTheStoredModeIsNeverAnswered)
{
    ASSERT_EQ(mng_check_new_work_mode(), 0);
    set_uptime(150);
    set_peripherals(0, 0, 0, 3);
    // Running as recorded, and the stored mode is the same: nothing to do.
    ASSERT_EQ(conf_set_new_work_mode(8, 8, WM_BASE_EXTERNAL_RADIO), 0);
    set_record({8, 8, 8, 3}, WM_STATE_RUNNING);
    LogCapture log;
    ticks(90);
    EXPECT_EQ(asks_text(), "");
    EXPECT_EQ(count_lines(kStart), 0u);

    // A rover on the built-in radio is stored: switched to it, radio on and its parameters.
    ASSERT_EQ(conf_set_new_work_mode(1, 8, WM_ROVER_BUILTIN_RADIO), 0);
    ticks(40); // the next deadline, and the switch's two steps
    EXPECT_EQ(asks_text(), "misc59 misc61");
    EXPECT_TRUE(log.contains("[work mode] own switch to ROVER_BUILTIN_RADIO ended: result 1, code 0"));
    EXPECT_EQ(answers_out, 0);
    wm_record rec = wm_record_read();
    EXPECT_EQ(rec.mode, uint32_t{WM_ROVER_BUILTIN_RADIO});
    EXPECT_EQ(rec.h_datalink, 1u);
    EXPECT_EQ(rec.s_datalink, 8u);
    EXPECT_EQ(rec.state, uint32_t{WM_STATE_RUNNING});
    EXPECT_EQ(vt_action_in_use_count(), 1u); // the check alone

    // Seen running it (radio on): quiet. Once the radio goes off it is tried again, once.
    ticks(300);
    EXPECT_EQ(count_lines(kStart), 1u);
    table_set_radio_power_status(3);
    ticks(300);
    EXPECT_EQ(asks_text(), "misc59 misc61 misc59 misc61");
    EXPECT_EQ(count_lines(kAttempted), 2u);
    EXPECT_EQ(answers_out, 0);
    EXPECT_EQ(vt_action_in_use_count(), 1u);
}

// A target that was tried is not tried again while it stays stored, whether
// the switch was refused, timed out, or succeeded without the receiver being
// seen in that mode afterwards; a new stored target is tried.
TEST_F(WorkModePending, AnAttemptIsNotRepeatedForTheSameTarget)
{
    struct Attempt {
        const char *name;
        bool radio;
        Words target;
        std::map<std::string, uint32_t> answers;
        int run_ticks;
        const char *end_line;
        const char *trace;
        uint32_t state; // of the record at the end
    } cases[] = {
        {"refused at once: no built-in radio",
         false,
         {WM_ROVER_BUILTIN_RADIO, 1, 8, 0},
         {},
         300,
         "[work mode] own switch to ROVER_BUILTIN_RADIO refused, code 103",
         "",
         WM_STATE_FAILED},
        {"timed out: misc silent",
         true,
         {WM_BASE_EXTERNAL_RADIO, 8, 8, 0},
         {{"misc83", kSilent}},
         1400,
         "[work mode] own switch to BASE_EXTERNAL_RADIO ended: result 3, code 0",
         "misc83",
         WM_STATE_FAILED},
        {"succeeded, but the caster is not seen up",
         true,
         {WM_ROVER_CORS, 2, 1, 0},
         {},
         600,
         "[work mode] own switch to ROVER_CORS ended: result 1, code 0",
         "misc83 misc83 dsm73",
         WM_STATE_RUNNING},
    };
    ASSERT_EQ(mng_check_new_work_mode(), 0);
    for (const Attempt &a : cases) {
        SCOPED_TRACE(a.name);
        load_hw(a.radio);
        work_mode_reset();
        work_mode_pending_reset();
        set_peripherals(0, 0, 0, 3);
        set_record({0, 0, 0, 0}, WM_STATE_UNKNOWN);
        ASSERT_EQ(conf_set_new_work_mode(a.target.h, a.target.s, a.target.mode), 0);
        asks.clear();
        LogCapture log;
        ticks(a.run_ticks, a.answers);
        EXPECT_TRUE(log.contains(a.end_line));
        EXPECT_EQ(asks_text(), a.trace);
        EXPECT_EQ(count_lines(kStart), 1u);
        EXPECT_EQ(count_lines(kAttempted), 1u);
        EXPECT_EQ(wm_record_read().mode, uint32_t{WM_OTHER});
        EXPECT_EQ(wm_record_read().state, a.state);
        EXPECT_FALSE(work_mode_switch_running());
        EXPECT_EQ(vt_action_in_use_count(), 1u);

        // A new stored target is tried.
        ASSERT_EQ(conf_set_new_work_mode(
                      8, 8, a.target.mode == WM_BASE_EXTERNAL_RADIO ? WM_BASE_COMBINATION : WM_BASE_EXTERNAL_RADIO),
                  0);
        ticks(30, {{"misc83", kSilent}});
        EXPECT_EQ(count_lines(kStart), 2u);
    }
    EXPECT_EQ(answers_out, 0);
}

TEST_F(WorkModePending, StoredModeOutsideTheSwitchableOnesOrWithoutDatalinksStartsNothing)
{
    ASSERT_EQ(mng_check_new_work_mode(), 0);
    set_record({0, 0, 0, 0}, WM_STATE_UNKNOWN);
    LogCapture log;
    ASSERT_EQ(conf_set_new_work_mode(2, 1, WM_OTHER), 0);
    ticks(300);
    // The factory setting: a mode with datalinks 0. Logged once, no switch.
    ASSERT_EQ(conf_set_new_work_mode(0, 0, WM_ROVER_CORS), 0);
    ticks(300);
    EXPECT_EQ(count_lines(kStart), 0u);
    EXPECT_EQ(count_lines("[work mode] pending work mode ROVER_CORS has no valid datalinks (h 0, s 0)"), 1u);
    EXPECT_EQ(asks_text(), "");
    EXPECT_EQ(vt_action_in_use_count(), 1u);
}

// dsm's status report carries the data-source port pair it watches: a pair
// (2, 2) reported every few seconds shows a rover on a controller, so a stored
// ROVER_PDA is seen running and the check starts no switch. Without the
// reports it is not seen, and the check switches to it.
TEST_F(WorkModePending, StatusReportsOfDsmFeedThePortWatchdog)
{
    ASSERT_EQ(req_engine_register(kMngFamilyTables, kMngFamilyTableCount), 0);
    ASSERT_EQ(mng_check_new_work_mode(), 0);
    set_peripherals(0, 0, 0, 3);
    ASSERT_EQ(conf_set_new_work_mode(16, 8, WM_ROVER_PDA), 0);
    set_record({WM_ROVER_PDA, 16, 8, 1}, WM_STATE_RUNNING);
    const uint32_t report[3] = {1, 2, 2};
    const std::string data(reinterpret_cast<const char *>(report), sizeof(report));
    LogCapture log;
    for (int i = 0; i < 8; ++i) {
        vt_cmd_pkg p = make_pkg(VT_CMD_TYPE_ASK, 70 + i, 255, data);
        ASSERT_EQ(vt_ring_send(peer[2].to_mng, &p), 0);
        ticks(50); // a report every 5 s
    }
    EXPECT_EQ(count_lines(kStart), 0u);
    EXPECT_EQ(wm_record_read().mode, uint32_t{WM_ROVER_PDA});
    EXPECT_EQ(asks_text(), "ui35! ui35! ui35! ui35! ui35! ui35! ui35! ui35!");

    // A report of the state word alone only lights the panel: the watchdog
    // runs out and the stored mode is switched to.
    const std::string state_only(reinterpret_cast<const char *>(report), 4);
    vt_cmd_pkg p = make_pkg(VT_CMD_TYPE_ASK, 90, 255, state_only);
    ASSERT_EQ(vt_ring_send(peer[2].to_mng, &p), 0);
    ticks(PORT_MONITOR_TICKS + 40);
    EXPECT_EQ(count_lines(kStart), 1u);
    req_engine_reset();
}

// A switch that a requester asked for and that just succeeded is given time to
// show itself running (the link of a caster comes up after the switch ends):
// the check does not start the same switch again meanwhile, and says so once.
// Past that time a mode still not seen is tried, once.
TEST_F(WorkModePending, AModeJustReachedIsGivenTimeToShowItselfRunning)
{
    ASSERT_EQ(mng_check_new_work_mode(), 0);
    set_peripherals(2, 0, 0, 3); // modem idle, link 0 down
    set_record({WM_ROVER_BUILTIN_RADIO, 1, 8, 1}, WM_STATE_RUNNING);
    const wm_request req = {6, 0, 0, WM_ROVER_CORS, 0.25, 1.5, 30.0, 1};
    uint32_t code = 0;
    ASSERT_EQ(work_mode_switch_start(req, 447, 51, &code), 0u);
    LogCapture log;
    ticks(20); // misc 83, dial, link open, base position
    EXPECT_EQ(asks_text(), "misc83 misc83 misc34 dsm73 gnss43");
    EXPECT_FALSE(work_mode_switch_running());
    EXPECT_EQ(count_lines(kStart), 0u);
    EXPECT_EQ(answers_out, 1); // the requester's result

    ticks(600); // a minute: the link is still down, nothing is restarted
    EXPECT_EQ(count_lines(kStart), 0u);
    EXPECT_EQ(count_lines("[work mode] ROVER_CORS just reached"), 1u);

    ticks(1200); // past the grace: tried once
    EXPECT_EQ(count_lines(kStart), 1u);
    EXPECT_EQ(count_lines(kAttempted), 1u);
    EXPECT_EQ(answers_out, 1);
}
