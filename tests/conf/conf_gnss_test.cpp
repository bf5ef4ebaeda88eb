// Accessors of the gnss node: base position and its copy, satellites, signal
// bits, the recent-position list rules and the last position.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "conf/conf_accessors.h"
#include "tests/conf/conf_accessor_fixture.h"

// Setting the base position writes the node and the in-memory copy; getting it after a reload
// refreshes that copy. Mode 3 is stored as "manual", and "auto" reads back as 2.
TEST_F(AccessorTest, BasePositionRefreshesTheInMemoryCopy)
{
    // The fields are mode, then b, l and h, as the tree text below shows.
    conf_base_position p{3, 31.5, 121.25, 12.5};
    ASSERT_EQ(conf_set_base_position(&p), 0);
    // The in-memory copy is read through a pointer, without a getter call.
    const conf_base_position *mem = conf_base_position_mem();
    EXPECT_EQ(mem->base_mode, 3u);
    EXPECT_DOUBLE_EQ(mem->b, 31.5);
    EXPECT_EQ(tree_text("ModuleList.gnss.BasePosition"), R"({"BaseMode":"manual","B":31.5,"L":121.25,"H":12.5})");

    load([](json_t *root) {
        edit_at(root, "ModuleList.gnss.BasePosition",
                json_pack("{s:s,s:f,s:f,s:f}", "BaseMode", "auto", "B", 1.0, "L", 2.0, "H", 3.0));
    });
    conf_base_position q{};
    // The getter refreshes the copy too: h reads 3.0 from the reloaded node.
    ASSERT_EQ(conf_get_base_position(&q), 0);
    EXPECT_EQ(q.base_mode, 2u);
    EXPECT_DOUBLE_EQ(conf_base_position_mem()->h, 3.0);
}

// The seven switches are indexed GPS, GLONASS, BEIDOU, SBAS, GALILEO, GPSL2C, E5AB; with four keys
// removed, the missing ones read their defaults GPS -1, SBAS 0, GPSL2C 0 and E5AB 4.
TEST_F(AccessorTest, SatelliteSwitchesReadTheirDefaults)
{
    load([](json_t *root) {
        for (const char *k : {"GPS", "SBAS", "GPSL2C", "E5AB"}) {
            edit_at(root, std::string("ModuleList.gnss.Satellite.") + k, nullptr);
        }
    });
    int32_t able[7];
    ASSERT_EQ(conf_get_satellite_able(able), 0);
    // GLONASS, BEIDOU and GALILEO read 1 from the loaded document; the rest are defaults.
    EXPECT_EQ(std::vector<int32_t>(able, able + 7), (std::vector<int32_t>{-1, 1, 1, 0, 1, 0, 4}));
    const int32_t set[7] = {0, 1, 0, 1, 0, 1, 2};
    // set {0,1,0,1,0,1,2} stores GPS 0, GLONASS 1, BEIDOU 0, SBAS 1, GALILEO 0, GPSL2C 1, E5AB 2
    // by index, whatever the key order in the node.
    ASSERT_EQ(conf_set_satellite_able(set), 0);
    EXPECT_EQ(tree_text("ModuleList.gnss.Satellite"),
              R"({"GLONASS":1,"BEIDOU":0,"GALILEO":0,"GPS":0,"SBAS":1,"GPSL2C":1,"E5AB":2})");
    ASSERT_EQ(conf_get_satellite_able(able), 0);
    EXPECT_EQ(std::vector<int32_t>(able, able + 7), std::vector<int32_t>(set, set + 7));
}

// Twenty flags are packed into one mask per system; the first four flags are GPS bits 0 to 3, so
// default 15 reads 1,1,1,1.
TEST_F(AccessorTest, SignalTrackingFlagsPackIntoMasks)
{
    load([](json_t *root) { edit_at(root, "ModuleList.gnss.SignalTrack", nullptr); });
    uint8_t flags[20];
    ASSERT_EQ(conf_get_signal_tracking_status(flags), 0);
    // Created default GPS 15, GLONASS 13, BDS 3, SBAS 0, GALILEO 9, QZSS 15.
    EXPECT_EQ(std::vector<uint8_t>(flags, flags + 20),
              (std::vector<uint8_t>{1, 1, 1, 1, 0, 0, 1, 0, 1, 1, 1, 0, 0, 1, 1, 1, 1, 1, 1, 1}));
    // Creating the missing node marked the tree dirty, so the flush writes and returns 1, and the
    // created defaults reach the file.
    ASSERT_EQ(conf_flush_if_dirty(), 1);
    EXPECT_EQ(file_text("ModuleList.gnss.SignalTrack"),
              R"({"GPS":15,"GLONASS":13,"BDS":3,"SBAS":0,"GALILEO":9,"QZSS":15})");

    const uint8_t set[20] = {0, 1, 0, 1, 1, 1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 0};
    // GPS flags 0,1,0,1 set bits 1 and 3: 2 + 8 = 10.
    ASSERT_EQ(conf_set_signal_tracking_status(set), 0);
    EXPECT_EQ(tree_text("ModuleList.gnss.SignalTrack"),
              R"({"GPS":10,"GLONASS":1,"BDS":2,"SBAS":3,"GALILEO":4,"QZSS":1})");
    uint8_t back[20];
    ASSERT_EQ(conf_get_signal_tracking_status(back), 0);
    EXPECT_EQ(std::vector<uint8_t>(back, back + 20), std::vector<uint8_t>(set, set + 20));
}

// The list holds at most 20 positions: the first 20 adds fill it, and the 21st (i = 20) still
// returns 0 but is not kept.
TEST_F(AccessorTest, RecentPositionListRules)
{
    load([](json_t *root) { edit_at(root, "ModuleList.gnss.RecentBasePosition", nullptr); });
    for (int i = 0; i < 21; ++i) {
        ASSERT_EQ(conf_add_recent_position(i, i + 0.5, 100 + i), 0);
    }
    EXPECT_EQ(json_array_size(tree("ModuleList.gnss.RecentBasePosition")), 20u);
    // Entry 19 is the 20th add, i = 19: b 19, l 19.5, h 119.
    EXPECT_EQ(tree_text("ModuleList.gnss.RecentBasePosition[19]"), R"({"b":19.0,"l":19.5,"h":119.0})");

    double b[20], l[20], h[20];
    uint32_t n = 0;
    // Index 20 is past the end of a 20-entry list, so modifying it fails.
    ASSERT_EQ(conf_modify_recent_position_by_index(3, -1, -2, -3), 0);
    EXPECT_EQ(conf_modify_recent_position_by_index(20, 0, 0, 0), -1);
    // After deleting index 0 only 19 entries remain, so index 19 fails.
    ASSERT_EQ(conf_del_recent_position_by_index(0), 0);
    EXPECT_EQ(conf_del_recent_position_by_index(19), -1);
    ASSERT_EQ(conf_get_recent_position(b, l, h, &n), 0);
    EXPECT_EQ(n, 19u);
    // The entry modified at index 3 moved to index 2 when index 0 was deleted; h[0] is now the
    // former i = 1.
    EXPECT_DOUBLE_EQ(b[2], -1);
    EXPECT_DOUBLE_EQ(h[0], 101);

    // Replacing: triples with a value below -900 are skipped, at most 20 taken.
    double sb_[22], sl[22], sh[22];
    for (int i = 0; i < 22; ++i) {
        sb_[i] = i;
        sl[i] = i;
        sh[i] = i;
    }
    sh[1] = -1000.0;
    sb_[4] = -999.0;
    // Only the first 20 input triples count and the two skipped ones are among them: 0, 2, 3, then
    // 5 to 19 gives 18 entries, so b[1] is 2 and b[17] is 19.
    ASSERT_EQ(conf_set_recent_position(sb_, sl, sh, 22), 0);
    ASSERT_EQ(conf_get_recent_position(b, l, h, &n), 0);
    EXPECT_EQ(n, 18u);
    EXPECT_DOUBLE_EQ(b[1], 2);
    EXPECT_DOUBLE_EQ(b[17], 19);

    // Reading stops at the first entry that is not a triple.
    json_array_insert_new(tree("ModuleList.gnss.RecentBasePosition"), 2, json_pack("{s:f}", "b", 1.0));
    ASSERT_EQ(conf_get_recent_position(b, l, h, &n), 0);
    EXPECT_EQ(n, 2u);
}

// The last position is stored as b, l and h, and reading it fails if any of the three is missing.
TEST_F(AccessorTest, LastPositionNeedsAllThree)
{
    ASSERT_EQ(conf_set_last_position(1.25, 2.5, 3.75), 0);
    double b = 0, l = 0, h = 0;
    ASSERT_EQ(conf_get_last_position(&b, &l, &h), 0);
    EXPECT_DOUBLE_EQ(l, 2.5);
    json_object_del(tree("ModuleList.gnss.LastPosition"), "h");
    EXPECT_EQ(conf_get_last_position(&b, &l, &h), -1);
}

// A missing PPP range reads 5 and a missing PPP switch reads 1; 1ppsEnable stored as the integer 0
// still reads 1, since only a stored false turns it off.
TEST_F(AccessorTest, PppAndOnePpsReadOnUnlessStoredFalse)
{
    load([](json_t *root) {
        edit_at(root, "ModuleList.gnss.vtppprange", nullptr);
        edit_at(root, "ModuleList.gnss.vtpppEnable", nullptr);
        edit_at(root, "ModuleList.gnss.1ppsEnable", json_integer(0));
    });
    int32_t range = 0;
    uint32_t on = 0;
    ASSERT_EQ(conf_get_vtppp_range(&range), 0);
    EXPECT_EQ(range, 5);
    ASSERT_EQ(conf_get_vtppp_enable(&on), 0);
    EXPECT_EQ(on, 1u);
    ASSERT_EQ(conf_get_1pps_stat(&on), 0);
    EXPECT_EQ(on, 1u);
    // 0x100 has a zero low byte, so the 1PPS switch is stored off.
    ASSERT_EQ(conf_set_1pps_ctrl(0x100), 0); // only the low byte counts
    ASSERT_EQ(conf_get_1pps_stat(&on), 0);
    EXPECT_EQ(on, 0u);
    // tord is stored as a double and read back unchanged.
    ASSERT_EQ(conf_set_tord(0.125), 0);
    double tord = 0;
    ASSERT_EQ(conf_get_tord(&tord), 0);
    EXPECT_DOUBLE_EQ(tord, 0.125);
}
