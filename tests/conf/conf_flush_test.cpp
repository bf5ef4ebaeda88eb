// The deferred flush through the action pool and the timeout wheel, on the
// manual clock.
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

#include "conf/conf_file.h"
#include "conf/conf_flush.h"
#include "framework/vt_action.h"
#include "framework/vt_clock.h"
#include "framework/vt_module.h"
#include "framework/vt_outtime.h"
#include "tests/conf/conf_fixture.h"

namespace fs = std::filesystem;

class ConfFlushTest : public ConfTest
{
  protected:
    void SetUp() override
    {
        ConfTest::SetUp();
        // 1000000 s: seconds modulo 100 are 0 at the start.
        vt_clock_manual_install({1000000, 0});
        ASSERT_EQ(timer_init(100), 0);
        ASSERT_EQ(vt_outtime_list_init(300, 300), 0);
        ASSERT_EQ(vt_action_list_init(350, VT_MNG_ACTION_SIZE), 0);
        ASSERT_EQ(action_type_init(167), 0);
        register_action_type(0, MNG_ACTION_TYPE__UPDATE_CONFIGURE_FILE, nullptr,
                             mng_action__update_configure_file__outtime);
        sb.write_file(kCfg, tagged_doc("A"));
        ASSERT_EQ(init_config(), 0);
        ASSERT_GE(conf_flush_if_dirty(), 0); // a flag left by an earlier test
        ASSERT_EQ(mng_update_configure_file_action(), 0);
        log.lines().clear();
    }
    void TearDown() override
    {
        vt_clock_set_source(nullptr);
        ConfTest::TearDown();
    }

    void change(const char *tag)
    {
        json_object_set_new(conf_get_root_config(), "Tag", json_string(tag));
        conf_mark_dirty();
    }
    // Step the clock in 10 ms steps to `ms` after the start, running every due timeout.
    void run_to(long long ms)
    {
        while (now_ms < ms) {
            vt_clock_manual_advance(10000);
            now_ms += 10;
            while (vt_outtime_task() == 0) {
            }
        }
    }
    int flushes() const
    {
        int n = 0;
        for (const std::string &l : log.lines()) {
            n += l.find("+++++++++  save_configure_to_disk()") != std::string::npos ? 1 : 0;
        }
        return n;
    }
    std::string on_disk() const { return sb.read_file(kCfg); }

    long long now_ms = 0;
};

TEST_F(ConfFlushTest, TwoChangesOneSecondApartMakeOneWrite)
{
    change("B");
    run_to(1000);
    change("C");
    run_to(2950);
    EXPECT_EQ(flushes(), 0);
    EXPECT_EQ(on_disk(), tagged_doc("A"));
    run_to(3050);
    EXPECT_EQ(flushes(), 1);
    EXPECT_EQ(on_disk(), tagged_doc("C"));
    EXPECT_EQ(conf_is_dirty(), 0);
    run_to(12050); // clean: later turns write nothing
    EXPECT_EQ(flushes(), 1);
}

TEST_F(ConfFlushTest, FlushKeepsReArmingBeyondTheWheelSpan)
{
    // A change every 10 s for 60 s (twice the wheel's span): each reaches the
    // disk at the next 3 s turn.
    for (int i = 0; i < 6; ++i) {
        long long t = i * 10000LL + 500;
        run_to(t);
        std::string tag = "T" + std::to_string(i);
        change(tag.c_str());
        long long due = (t / 3000 + 1) * 3000;
        run_to(due - 50);
        EXPECT_NE(on_disk(), tagged_doc(tag)) << i;
        run_to(due + 50);
        EXPECT_EQ(on_disk(), tagged_doc(tag)) << i;
    }
    EXPECT_EQ(flushes(), 6);
    EXPECT_EQ(vt_action_in_use_count(), 1u);
}

TEST_F(ConfFlushTest, FailedWriteIsRetriedAtTheNextFlush)
{
    // A directory where the temporary file goes makes the write fail, even for root.
    fs::create_directory(sb.path(std::string(kCfg) + ".tmp"));
    change("B");
    run_to(3050);
    EXPECT_TRUE(log.contains(" save configure\tinformation failure"));
    EXPECT_EQ(on_disk(), tagged_doc("A"));
    EXPECT_EQ(conf_is_dirty(), 1);

    fs::remove(sb.path(std::string(kCfg) + ".tmp"));
    run_to(6050);
    EXPECT_EQ(on_disk(), tagged_doc("B"));
    EXPECT_EQ(conf_is_dirty(), 0);
    EXPECT_EQ(flushes(), 2);
}
