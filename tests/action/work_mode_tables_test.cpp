// The work-mode mappings: mode -> datalinks, datalinks + base mode -> mode,
// the clear set of each target and the valid codes.
#include <gtest/gtest.h>

#include "action/work_mode_tables.h"
#include "tests/framework/framework_fixture.h"

// Modes 1..10 each have a fixed pair of hardware and software datalink codes.
TEST(WorkModeTables, ModeGivesItsDatalinks)
{
    struct Case {
        uint32_t mode, h, s;
    } cases[] = {{1, 2, 1}, {2, 4, 8}, {3, 2, 2}, {4, 16, 8}, {5, 1, 8},
                 {6, 4, 8}, {7, 2, 2}, {8, 8, 8}, {9, 1, 8},  {10, 10, 10}};
    for (const Case &c : cases) {
        uint32_t h = 0, s = 0;
        ASSERT_TRUE(wm_datalinks_of_mode(c.mode, &h, &s)) << c.mode;
        EXPECT_EQ(h, c.h) << c.mode;
        EXPECT_EQ(s, c.s) << c.mode;
        // Every mode's datalinks lead back to it (with the base mode of its kind).
        EXPECT_EQ(wm_mode_of_datalinks(h, s, c.mode <= 5 ? WM_BASE_MODE_ROVER : WM_BASE_MODE_FIXED), c.mode);
    }
    // Modes 0 and 11 lie outside the table and are rejected; an unknown mode is named OTHER.
    uint32_t h = 7, s = 7;
    EXPECT_FALSE(wm_datalinks_of_mode(0, &h, &s));
    EXPECT_FALSE(wm_datalinks_of_mode(11, &h, &s));
    EXPECT_STREQ(wm_mode_name(9), "BASE_BUILTIN_RADIO");
    EXPECT_STREQ(wm_mode_name(42), "OTHER");
}

TEST(WorkModeTables, DatalinksAndBaseModeGiveTheMode)
{
    struct Case {
        uint32_t h, s, rover, base;
    } cases[] = {
        {1, 8, 5, 9},    {2, 2, 3, 7}, {32, 2, 3, 7}, {64, 2, 3, 7}, {2, 1, 1, 0},    {64, 1, 1, 0},
        {2, 4, 0, 0},    {4, 8, 2, 6}, {8, 8, 0, 8},  {16, 8, 4, 0}, {10, 10, 0, 10}, {40, 10, 0, 10},
        {72, 10, 0, 10}, {1, 1, 0, 0}, {4, 2, 0, 0},  {10, 8, 0, 0}, {3, 8, 0, 0},    {0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(wm_mode_of_datalinks(c.h, c.s, WM_BASE_MODE_ROVER), c.rover) << c.h << "/" << c.s;
        EXPECT_EQ(wm_mode_of_datalinks(c.h, c.s, WM_BASE_MODE_AUTO), c.base) << c.h << "/" << c.s;
        EXPECT_EQ(wm_mode_of_datalinks(c.h, c.s, WM_BASE_MODE_FIXED), c.base) << c.h << "/" << c.s;
    }
}

TEST(WorkModeTables, ValidCodesAndClearSets)
{
    struct Case {
        uint32_t h;
        bool valid;
        uint32_t clear;
    } cases[] = {
        {1, true, 0},   {2, true, 15},  {4, true, 15},  {8, true, 2},  {10, true, 15}, {16, true, 2},   {32, true, 15},
        {40, true, 15}, {64, true, 15}, {72, true, 15}, {0, false, 0}, {3, false, 0},  {128, false, 0}, {12, false, 0},
    };
    for (const Case &c : cases) {
        LogCapture log;
        EXPECT_EQ(wm_h_datalink_valid(c.h), c.valid) << c.h;
        EXPECT_EQ(work_mode_get_clear_datalink_filed(c.h), c.clear) << c.h;
        EXPECT_EQ(log.contains("[work mode] Invalid hardware datalink"), !c.valid) << c.h;
    }
    for (uint32_t s = 0; s <= 16; ++s) {
        // In 0..16 only 1, 2, 4, 8 and 10 are valid software datalinks.
        bool valid = s == 1 || s == 2 || s == 4 || s == 8 || s == 10;
        EXPECT_EQ(wm_s_datalink_valid(s), valid) << s;
    }
    for (uint32_t code :
         {0u, 1u, 100u, 101u, 102u, 103u, 300u, 301u, 303u, 304u, 307u, 400u, 403u, 404u, 500u, 502u, 503u}) {
        EXPECT_NE(wm_error_text(code), nullptr) << code;
    }
    // Code 302 has no text, unlike its listed neighbours.
    EXPECT_EQ(wm_error_text(302), nullptr);
}
