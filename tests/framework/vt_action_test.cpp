#include <gtest/gtest.h>
#include <vector>

#include "framework/vt_action.h"
#include "framework/vt_clock.h"
#include "framework/vt_module.h"
#include "framework/vt_outtime.h"
#include "tests/framework/framework_fixture.h"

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
    void TearDown() override { vt_clock_set_source(nullptr); }

    long long start_sec_ = 1000000;

    void advance(long long us)
    {
        vt_clock_manual_advance(us);
        g_now_us += us;
    }
    // Run the timeout task until nothing is due.
    void drain()
    {
        while (vt_outtime_task() == 0) {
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

// An 80-tick deadline fires no earlier than 8.0 s and before 8.1 s after it was
// set, wherever in a tick (or a second) it was set.
TEST_F(ActionTest, EightyTicksFireBetweenEightAndEightPointOneSeconds)
{
    for (long long offset : {0LL, 1000LL, 30000LL, 99000LL, 950000LL, 999000LL}) {
        g_fired.clear();
        // Step in 1 ms so the set and fire times are exact to the millisecond.
        advance(offset);
        drain();
        long long start = g_now_us;
        vt_action *act = nullptr;
        ASSERT_EQ(vt_action_start(kType, 25, 77, 80, &act), 0);
        while (g_fired.empty() && g_now_us < start + 9000000) {
            advance(1000);
            drain();
        }
        ASSERT_EQ(g_fired.size(), 1u) << "offset " << offset;
        long long after = g_fired[0].at_us - start;
        EXPECT_GE(after, 8000000) << "offset " << offset;
        EXPECT_LT(after, 8100000) << "offset " << offset;
    }
    EXPECT_EQ(vt_action_in_use_count(), 0u);
}

TEST_F(ActionTest, ShortTimeoutsAcrossASecondBoundaryAreNotEarly)
{
    advance(980000); // 0.98 s: a 2-tick wait ends at 1.18 s at the earliest
    vt_action *act = nullptr;
    ASSERT_EQ(vt_action_start(kType, 1, 1, 2, &act), 0);
    long long start = g_now_us;
    while (g_fired.empty()) {
        advance(1000);
        drain();
    }
    EXPECT_GE(g_fired[0].at_us - start, 200000);
    EXPECT_LT(g_fired[0].at_us - start, 300000);
}

TEST_F(ActionTest, TickAlignedTimeoutFiresAtEightSeconds)
{
    vt_action *act = nullptr;
    ASSERT_EQ(vt_action_start(kType, 25, 77, 80, &act), 0);
    run_until(7990000);
    EXPECT_TRUE(g_fired.empty());
    run_until(8000000);
    ASSERT_EQ(g_fired.size(), 1u);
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

TEST_F(ActionTest, StalledTaskResumesAsIfNoTimePassed)
{
    vt_action *act = nullptr;
    ASSERT_EQ(vt_action_start(kType, 1, 1, 50, &act), 0);
    advance(35000000); // 35 s without a timeout pass
    EXPECT_EQ(vt_outtime_task(), -1);
    EXPECT_TRUE(g_fired.empty());
    advance(69900000); // 104.9 s: modulo-100 distance 4.9 s
    EXPECT_EQ(vt_outtime_task(), -1);
    EXPECT_TRUE(g_fired.empty());
    advance(100000); // 105.0 s: 50 ticks by the modulo clock
    drain();
    EXPECT_EQ(g_fired.size(), 1u);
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
    EXPECT_EQ(extra->act_id, 5u);
    vt_action *got = nullptr;
    EXPECT_EQ(vt_action_get(5, &got), 0);
    EXPECT_EQ(vt_action_get(350, &got), -1);
}

TEST_F(ActionTest, AnswersMatchByActIdOnly)
{
    LogCapture log;
    vt_action *act = nullptr;
    ASSERT_EQ(vt_action_start(kType, 1, 1, 80, &act), 0);
    vt_cmd_pkg none = make_pkg(VT_CMD_TYPE_ANSWER, VT_ACT_ID_NONE, 3);
    EXPECT_EQ(do_module_answer_cmd(reinterpret_cast<const uint8_t *>(&none)), 0);
    vt_cmd_pkg stale = make_pkg(VT_CMD_TYPE_ANSWER, act->act_id + 1, 3);
    EXPECT_EQ(do_module_answer_cmd(reinterpret_cast<const uint8_t *>(&stale)), -1);
    EXPECT_TRUE(log.contains("vt_action_get error"));
    vt_cmd_pkg good = make_pkg(VT_CMD_TYPE_ANSWER, act->act_id, 12345);
    EXPECT_EQ(do_module_answer_cmd(reinterpret_cast<const uint8_t *>(&good)), 0);
    EXPECT_EQ(g_answers, 1);
    // A late second answer finds a free action and is dropped.
    EXPECT_EQ(do_module_answer_cmd(reinterpret_cast<const uint8_t *>(&good)), -1);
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
