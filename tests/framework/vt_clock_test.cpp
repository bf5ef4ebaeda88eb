#include <gtest/gtest.h>

#include "framework/vt_clock.h"

TEST(VtClock, ManualSourceAdvancesOnlyByHandAndCanBeRemoved)
{
    vt_clock_manual_install({1000, 999000});
    struct timeval tv {
    };
    vt_clock_now(&tv);
    EXPECT_EQ(tv.tv_sec, 1000);
    EXPECT_EQ(tv.tv_usec, 999000);
    vt_clock_manual_advance(2500); // carries into the seconds
    vt_clock_now(&tv);
    EXPECT_EQ(tv.tv_sec, 1001);
    EXPECT_EQ(tv.tv_usec, 1500);
    // A step sets the wall reading only; the monotonic one follows time passing.
    vt_clock_manual_step(-2000000);
    vt_clock_now(&tv);
    EXPECT_EQ(tv.tv_sec, 999);
    EXPECT_EQ(tv.tv_usec, 1500);
    vt_clock_monotonic(&tv);
    EXPECT_EQ(tv.tv_sec, 1001);
    EXPECT_EQ(tv.tv_usec, 1500);
    vt_clock_set_source(nullptr);
    vt_clock_now(&tv);
    EXPECT_GT(tv.tv_sec, 1700000000); // the wall clock again
    struct timeval a {
    }, b{};
    vt_clock_monotonic(&a);
    vt_clock_monotonic(&b);
    EXPECT_GE((b.tv_sec - a.tv_sec) * 1000000LL + (b.tv_usec - a.tv_usec), 0);
}
