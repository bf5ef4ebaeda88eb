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
    vt_clock_set_source(nullptr);
    vt_clock_now(&tv);
    EXPECT_GT(tv.tv_sec, 1700000000); // the wall clock again
}
