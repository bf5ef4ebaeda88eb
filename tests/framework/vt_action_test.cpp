#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

#include "framework/vt_action.h"
#include "framework/vt_clock.h"
#include "framework/vt_module.h"
#include "framework/vt_outtime.h"
#include "tests/framework/framework_fixture.h"
#include "tests/support/module_state.h"

namespace
{
struct Fired {
    uint32_t act_id;
    long long at_us;
};
std::vector<Fired> g_fired;
long long g_now_us = 0;

// Timeout handler of the test type: records and releases.
int record_and_release(vt_action *act, uint32_t entry)
{
    g_fired.push_back({act->act_id, g_now_us});
    return release_action_outtime(entry, act);
}

int g_answers = 0;
int count_answer(const uint8_t *, vt_action *act)
{
    ++g_answers;
    return release_action_outtime(*vt_action_outtime_entry(act), act);
}

constexpr uint32_t kType = 5;

class ActionTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        g_fired.clear();
        g_answers = 0;
        g_now_us = 0;
        // Seconds modulo 100 are 0 at the start.
        struct timeval start {
        };
        start.tv_sec = static_cast<time_t>(start_sec_);
        vt_clock_manual_install(start);
        ASSERT_EQ(timer_init(100), 0);
        ASSERT_EQ(vt_outtime_list_init(300, 300), 0);
        ASSERT_EQ(vt_action_list_init(350, VT_MNG_ACTION_SIZE), 0);
        ASSERT_EQ(action_type_init(167), 0);
        register_action_type(0, kType, count_answer, record_and_release);
    }
    void TearDown() override { module_state_reset(); }

    long long start_sec_ = 1000000;

    void advance(long long us)
    {
        vt_clock_manual_advance(us);
        g_now_us += us;
    }
    // Run the timeout task until nothing is due (bounded: an entry that stays
    // due would otherwise keep the test here for ever).
    void drain()
    {
        for (int i = 0; i < 100000 && vt_outtime_task() == 0; ++i) {
        }
    }
    // Step the clock in 10 ms steps up to `until_us`, draining at each step.
    void run_until(long long until_us)
    {
        while (g_now_us < until_us) {
            advance(10000);
            drain();
        }
    }
};
} // namespace

// A deadline of n ticks fires no earlier than n x 100 ms after it was set and
// within the tick after, wherever in a tick or a second it was set; set on a
// tick it fires exactly on time.
TEST_F(ActionTest, DeadlinesFireWithinTheirTickWhereverTheyWereSet)
{
    struct Case {
        long long phase_us; // where in a second the deadline is set
        uint32_t ticks;
        long long earliest_us, latest_us; // fire time after the set, inclusive
    } cases[] = {
        {0, 80, 8000000, 8000000},                                      // on a tick: exactly 8.0 s
        {1000, 80, 8000000, 8099000},                                   // just after a tick
        {30000, 80, 8000000, 8099000},                                  // inside a tick
        {99000, 80, 8000000, 8099000},                                  // just before a tick
        {950000, 80, 8000000, 8099000}, {999000, 80, 8000000, 8099000}, // just before a second
        {980000, 2, 200000, 299000},                                    // 0.98 s: a short wait across a second
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("phase " + std::to_string(c.phase_us) + " ticks " + std::to_string(c.ticks));
        g_fired.clear();
        // Step in 1 ms so the set and fire times are exact to the millisecond.
        advance((c.phase_us - g_now_us % 1000000 + 1000000) % 1000000);
        drain();
        long long start = g_now_us;
        vt_action *act = nullptr;
        ASSERT_EQ(vt_action_start(kType, 25, 77, c.ticks, &act), 0);
        while (g_fired.empty() && g_now_us < start + c.latest_us + 1000000) {
            advance(1000);
            drain();
        }
        ASSERT_EQ(g_fired.size(), 1u);
        long long after = g_fired[0].at_us - start;
        EXPECT_GE(after, c.earliest_us);
        EXPECT_LE(after, c.latest_us);
    }
    EXPECT_EQ(vt_action_in_use_count(), 0u);
}

TEST_F(ActionTest, DeadlineBeyondTheWheelIsRefusedAndDueAtOnce)
{
    LogCapture log;
    vt_action *act = nullptr;
    ASSERT_EQ(vt_action_start(kType, 1, 1, 300, &act), 0);
    EXPECT_TRUE(log.contains("uTimeIndex >= time_num > error"));
    drain();
    ASSERT_EQ(g_fired.size(), 1u);
    EXPECT_EQ(g_fired[0].at_us, 0);
    ASSERT_EQ(vt_action_start(kType, 1, 1, 299, &act), 0);
    drain();
    EXPECT_EQ(g_fired.size(), 1u);
}

// A periodic job (re-armed every 30 ticks from its timeout, like the
// configuration flush) and an 80-tick request keep their timing through a
// step of the system time either way, and after a stalled loop everything
// that fell due fires as soon as the loop runs again.
TEST_F(ActionTest, ClockStepsAndStallsDelayNoTimeout)
{
    register_action_type(0, kType + 1, nullptr, [](vt_action *act, uint32_t entry) {
        g_fired.push_back({act->act_id, g_now_us});
        return vt_chang_one_outtime_action(entry, 30, &act->act_id);
    });
    struct Case {
        const char *what;
        long long step_us;  // wall clock set forward or back
        long long stall_us; // the loop does not run
    } cases[] = {
        {"wall +50 s", 50000000, 0},   {"wall -10 s", -10000000, 0}, {"wall -90 s", -90000000, 0},
        {"stall 29.9 s", 0, 29900000}, {"stall 35 s", 0, 35000000},  {"stall 250 s", 0, 250000000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(vt_outtime_list_init(300, 300), 0);
        ASSERT_EQ(vt_action_list_init(350, VT_MNG_ACTION_SIZE), 0);
        g_fired.clear();
        vt_action *periodic = nullptr, *request = nullptr;
        ASSERT_EQ(vt_action_start(kType + 1, 0, VT_ACT_ID_NONE, 30, &periodic), 0);
        run_until(g_now_us + 5000000);
        ASSERT_EQ(vt_action_start(kType, 25, 77, 80, &request), 0);
        const long long request_set = g_now_us;
        run_until(g_now_us + 1000000);

        vt_clock_manual_step(c.step_us);
        advance(c.stall_us);
        const long long resume = g_now_us;
        const size_t before = g_fired.size();
        run_until(resume + 40000000);

        // Every gap of the periodic job from the resumption on is one period.
        long long last = resume, worst = 0;
        bool request_fired = false;
        for (size_t i = before; i < g_fired.size(); ++i) {
            if (g_fired[i].act_id == request->act_id) {
                request_fired = true;
                long long due = std::max(request_set + 8000000, resume);
                EXPECT_LE(g_fired[i].at_us, due + 100000);
                continue;
            }
            worst = std::max(worst, g_fired[i].at_us - last);
            last = g_fired[i].at_us;
        }
        EXPECT_LE(worst, 3000000 + 100000);
        EXPECT_GT(g_fired.size() - before, 10u);
        EXPECT_TRUE(request_fired);
        vt_action *gone = nullptr;
        EXPECT_EQ(vt_action_get(request->act_id, &gone), -1);
    }
}

TEST_F(ActionTest, SameTickFiresInFilingOrder)
{
    std::vector<uint32_t> ids;
    for (int i = 0; i < 4; ++i) {
        vt_action *act = nullptr;
        ASSERT_EQ(vt_action_start(kType, 1, 1, 10, &act), 0);
        ids.push_back(act->act_id);
    }
    run_until(1100000);
    ASSERT_EQ(g_fired.size(), 4u);
    for (size_t i = 0; i < ids.size(); ++i) {
        EXPECT_EQ(g_fired[i].act_id, ids[i]);
    }
}

TEST_F(ActionTest, PoolReusesReleasedIdAndRefusesThe351st)
{
    LogCapture log;
    std::vector<vt_action *> acts(350);
    for (uint32_t i = 0; i < 350; ++i) {
        ASSERT_EQ(vt_action_allocate(&acts[i]), 0);
        ASSERT_EQ(acts[i]->act_id, i);
    }
    vt_action *extra = nullptr;
    EXPECT_EQ(vt_action_allocate(&extra), -1);
    EXPECT_TRUE(log.contains("common_list_item_alloc >> err"));
    ASSERT_EQ(vt_action_free(acts[5]), 0);
    EXPECT_EQ(vt_action_free(acts[5]), -1);
    ASSERT_EQ(vt_action_allocate(&extra), 0);
    // The record released last comes back first, under a new id.
    EXPECT_EQ(extra, acts[5]);
    EXPECT_EQ(vt_act_id_slot(extra->act_id), 5u);
    EXPECT_NE(extra->act_id, 5u);
    vt_action *got = nullptr;
    EXPECT_EQ(vt_action_get(5, &got), -1);
    EXPECT_EQ(vt_action_get(extra->act_id, &got), 0);
    EXPECT_EQ(got, extra);
    EXPECT_EQ(vt_action_get(6, &got), 0);
    EXPECT_EQ(vt_action_get(350, &got), -1);
}

// Ids are never VT_ACT_ID_NONE, whatever the run and however often a record
// is reused; a pool too large for the id's slot field is refused.
TEST_F(ActionTest, IdsAvoidNoneInEveryRunAndGeneration)
{
    vt_action_set_life(VT_ACT_LIFE_MASK); // the run whose ids come closest
    EXPECT_EQ(vt_action_list_init(VT_ACT_POOL_MAX + 1, VT_MNG_ACTION_SIZE), -1);
    ASSERT_EQ(vt_action_list_init(VT_ACT_POOL_MAX, VT_MNG_ACTION_SIZE), 0);
    std::vector<vt_action *> acts(VT_ACT_POOL_MAX);
    for (vt_action *&a : acts) {
        ASSERT_EQ(vt_action_allocate(&a), 0);
        ASSERT_NE(a->act_id, VT_ACT_ID_NONE);
    }
    vt_action *last = acts.back();
    const uint32_t first_id = last->act_id;
    for (uint32_t use = 1; use <= VT_ACT_GEN_MASK + 1; ++use) {
        ASSERT_EQ(vt_action_free(last), 0);
        ASSERT_EQ(vt_action_allocate(&last), 0);
        ASSERT_NE(last->act_id, VT_ACT_ID_NONE) << use;
        ASSERT_EQ(last->act_id == first_id, use == VT_ACT_GEN_MASK + 1) << use; // the generation wraps only here
    }
}

// A new run of the manager hands out ids that no id of the previous run
// equals, though its records are used in the same order: an answer to the
// previous run's action finds nothing.
TEST_F(ActionTest, AnswerToAnActionOfThePreviousRunIsDropped)
{
    LogCapture log;
    vt_action *old_act = nullptr;
    ASSERT_EQ(vt_action_start(kType, 1, 1, 80, &old_act), 0);
    const uint32_t old_id = old_act->act_id;
    vt_action_set_life(vt_action_life() + 1);
    ASSERT_EQ(vt_outtime_list_init(300, 300), 0);
    ASSERT_EQ(vt_action_list_init(350, VT_MNG_ACTION_SIZE), 0);
    vt_action *act = nullptr;
    ASSERT_EQ(vt_action_start(kType, 1, 1, 80, &act), 0);
    vt_action_note_ask(act->act_id, 3);
    EXPECT_EQ(vt_act_id_slot(act->act_id), vt_act_id_slot(old_id));
    EXPECT_NE(act->act_id, old_id);
    vt_cmd_pkg stale = make_pkg(VT_CMD_TYPE_ANSWER, old_id, 12345);
    EXPECT_EQ(do_module_answer_cmd(reinterpret_cast<const uint8_t *>(&stale), 3), -1);
    EXPECT_EQ(g_answers, 0);
    EXPECT_TRUE(log.contains("an id of a previous run of the manager"));
    vt_cmd_pkg good = make_pkg(VT_CMD_TYPE_ANSWER, act->act_id, 12345);
    EXPECT_EQ(do_module_answer_cmd(reinterpret_cast<const uint8_t *>(&good), 3), 0);
    EXPECT_EQ(g_answers, 1);
}

TEST_F(ActionTest, AnswersMatchByActIdFromTheModuleAsked)
{
    LogCapture log;
    vt_action *act = nullptr;
    ASSERT_EQ(vt_action_start(kType, 1, 1, 80, &act), 0);
    vt_action_note_ask(act->act_id, 3);
    vt_cmd_pkg none = make_pkg(VT_CMD_TYPE_ANSWER, VT_ACT_ID_NONE, 3);
    EXPECT_EQ(do_module_answer_cmd(reinterpret_cast<const uint8_t *>(&none), 3), 0);
    vt_cmd_pkg stale = make_pkg(VT_CMD_TYPE_ANSWER, act->act_id + 1, 3);
    EXPECT_EQ(do_module_answer_cmd(reinterpret_cast<const uint8_t *>(&stale), 3), -1);
    EXPECT_TRUE(log.contains("vt_action_get error"));
    vt_cmd_pkg good = make_pkg(VT_CMD_TYPE_ANSWER, act->act_id, 12345);
    EXPECT_EQ(do_module_answer_cmd(reinterpret_cast<const uint8_t *>(&good), 6), -1);
    EXPECT_EQ(g_answers, 0);
    EXPECT_EQ(do_module_answer_cmd(reinterpret_cast<const uint8_t *>(&good), 3), 0);
    EXPECT_EQ(g_answers, 1);
    // A late second answer finds a free action and is dropped.
    EXPECT_EQ(do_module_answer_cmd(reinterpret_cast<const uint8_t *>(&good), 3), -1);
    EXPECT_EQ(g_answers, 1);
    run_until(9000000);
    EXPECT_TRUE(g_fired.empty());
    EXPECT_EQ(vt_action_in_use_count(), 0u);
}

TEST_F(ActionTest, StaleEntryFiresOnlyOnce)
{
    vt_action *act = nullptr;
    ASSERT_EQ(vt_action_start(kType, 1, 1, 5, &act), 0);
    ASSERT_EQ(vt_action_free(act), 0); // entry left behind on purpose
    run_until(1000000);
    EXPECT_TRUE(g_fired.empty());
    EXPECT_EQ(vt_outtime_task(), -1);
}

TEST(ActionTypes, MisuseEndsTheProcessWithStatusOne)
{
    Sandbox sb;
    sb.activate();
    ASSERT_EQ(action_type_init(167), 0);
    EXPECT_EXIT(
        {
            dup2(2, 1);
            register_action_type(0, 167, nullptr, nullptr);
        },
        ::testing::ExitedWithCode(1), "uCmdId\\(167\\)not in range\\(1, 167\\)");
    EXPECT_EXIT(
        {
            dup2(2, 1);
            register_action_type(7, 3, nullptr, nullptr);
        },
        ::testing::ExitedWithCode(1), "uModId\\(7\\) is not recognized");
    EXPECT_EQ(get_action_type_struct(0, 0), nullptr);
    // A taken type is refused and keeps its handlers; freed, it can be taken again.
    ASSERT_EQ(register_action_type(0, 5, nullptr, nullptr), 0);
    EXPECT_EQ(register_action_type(0, 5, count_answer, nullptr), -1);
    EXPECT_EQ(get_action_type_struct(0, 5)->answer, nullptr);
    EXPECT_EQ(unregister_action_type(0, 5), 0);
    EXPECT_EQ(register_action_type(0, 5, count_answer, nullptr), 0);
}

// The clock passes 2038-01-19 03:14:08 UTC (2^31 s), where a 32-bit time_t
// turns negative, while a deadline runs: it still fires 8.0 to 8.1 s later.
class ActionTestAtTheEndOf32BitTime : public ActionTest
{
  protected:
    ActionTestAtTheEndOf32BitTime() { start_sec_ = 2147483600; } // 2^31 - 48 s
};

TEST_F(ActionTestAtTheEndOf32BitTime, DeadlineAcrossTheBoundaryFiresOnTime)
{
    run_until(44000000);
    long long start = g_now_us;
    vt_action *act = nullptr;
    ASSERT_EQ(vt_action_start(kType, 25, 77, 80, &act), 0);
    run_until(start + 9000000);
    ASSERT_EQ(g_fired.size(), 1u);
    EXPECT_GE(g_fired[0].at_us - start, 8000000);
    EXPECT_LT(g_fired[0].at_us - start, 8100000);
    struct timeval now {
    };
    vt_clock_now(&now);
    EXPECT_GT(static_cast<long long>(now.tv_sec), 2147483648LL);
}
