// Automatic base position: the sample filter, the ten-sample mean, the choice
// of a previous base within the tolerance, the history kept in the
// configuration, and the base-position command with its action.
#include "tests/action/dat_fixture.h"

#include <cmath>

#include "conf/conf_accessors.h"
#include "framework/vt_action.h"
#include "framework/vt_share_data.h"

namespace
{
// Equatorial Earth radius in metres; north() divides by it to turn metres into radians, so 0.5 m
// north is 0.5 / 6378137 ≈ 7.8e-8 rad of latitude.
constexpr double kR = 6378137.0;
constexpr double kLat = 0.5; // radians
constexpr double kLon = 2.0;

// Latitude b and longitude l in radians, plus height h: the form in which the history and the last
// position are compared.
struct Pos {
    double b, l, h;
};

class BasePosition : public DatTest
{
  protected:
    // The base position is also written to the shared data area, so the area must exist before a
    // test starts, and TearDown detaches it before the rest of the fixture is torn down.
    void SetUp() override
    {
        DatTest::SetUp();
        ASSERT_EQ(share_data_area_init(), 0);
    }
    void TearDown() override
    {
        share_data_area_detach();
        DatTest::TearDown();
    }

    // The factory configuration with this tolerance and history.
    void load(double tord, const std::vector<Pos> &hist)
    {
        // Sets the gnss node's torD and RecentBasePosition in a freshly loaded factory document,
        // so each call replaces the previous configuration instead of adding to it.
        load_config([&](json_t *root) {
            json_t *gnss = module_node(root, "gnss");
            json_object_set_new(gnss, "torD", json_real(tord));
            json_t *list = json_array();
            for (const Pos &p : hist) {
                json_array_append_new(list, json_pack("{s:f,s:f,s:f}", "b", p.b, "l", p.l, "h", p.h));
            }
            json_object_set_new(gnss, "RecentBasePosition", list);
        });
    }
    std::vector<Pos> history()
    {
        // Arrays sized to the configuration's maximum; conf_get_recent_position reports in n how
        // many entries it filled.
        double b[CONF_RECENT_POSITION_MAX], l[CONF_RECENT_POSITION_MAX], h[CONF_RECENT_POSITION_MAX];
        uint32_t n = 0;
        EXPECT_EQ(conf_get_recent_position(b, l, h, &n), 0);
        std::vector<Pos> out;
        for (uint32_t i = 0; i < n; ++i) {
            out.push_back({b[i], l[i], h[i]});
        }
        return out;
    }
    void feed(const Pos &p, int n, uint32_t status = 4)
    {
        // Publishes n identical BLH samples; status 4 is the default, which the tests treat as a
        // valid fix.
        for (int i = 0; i < n; ++i) {
            dat_sample s = make_blh(p.b, p.l, p.h, status);
            dat_publish_sample(&s);
        }
    }
    // The base-position commands gnss received, back in radians: the board is
    // given degrees.
    std::vector<Pos> sent()
    {
        std::vector<Pos> out;
        // Each command is 28 bytes: a mode word, then latitude, longitude and height as doubles at
        // offsets 4, 12 and 20.
        for (const Pkt &p : drain_cmd(1, MNG_TO_GNSS_CMD_ID__SET_BASE_POSITION)) {
            EXPECT_EQ(p.len, 28u);
            EXPECT_EQ(p.word(0), BASE_POSITION_MODE_FIXED);
            Pos v{};
            std::memcpy(&v.b, p.data.data() + 4, 8);
            std::memcpy(&v.l, p.data.data() + 12, 8);
            std::memcpy(&v.h, p.data.data() + 20, 8);
            out.push_back(radians(v));
        }
        return out;
    }
    // Moves m metres along the meridian on a sphere of radius kR; a negative m moves south.
    static Pos north(double m, double h) { return {kLat + m / kR, kLon, h}; }
    static Pos radians(const Pos &deg) { return {deg.b * M_PI / 180.0, deg.l * M_PI / 180.0, deg.h}; }
};

void expect_pos(const Pos &got, const Pos &want)
{
    EXPECT_DOUBLE_EQ(got.b, want.b);
    EXPECT_DOUBLE_EQ(got.l, want.l);
    EXPECT_DOUBLE_EQ(got.h, want.h);
}

// With torD 0 the history is not searched, even though its entry shares the latitude and
// longitude. Each run appends its mean, so the history grows from 1 to 2 and then to 3.
TEST_F(BasePosition, ToleranceZeroNeverConsultsTheHistory)
{
    load(0.0, {{kLat, kLon, 50.0}});
    auto_base_position_start(1);
    feed({kLat, kLon, 33.0}, 10);
    auto s = sent();
    ASSERT_EQ(s.size(), 1u);
    expect_pos(s[0], {kLat, kLon, 33.0});
    EXPECT_FALSE(log.contains("deltaD"));
    auto h = history();
    ASSERT_EQ(h.size(), 2u);
    expect_pos(h[1], {kLat, kLon, 33.0});

    auto_base_position_start(1);
    feed({kLat, kLon, 34.0}, 10);
    EXPECT_EQ(sent().size(), 1u);
    EXPECT_EQ(history().size(), 3u);
}

TEST_F(BasePosition, APreviousBaseWithinTheToleranceIsTakenWithItsHeight)
{
    struct Row {
        const char *name;
        double tord;
        std::vector<Pos> hist;
        int match; // index of the entry taken, -1: the mean is taken and remembered
    };
    // Worked distances at a 1 m tolerance: 0.5 m is taken over 100 m; 0.3 m beats 0.8 m; two
    // entries at 0.4 m give the first; 1.1 m east at latitude 0.5 rad is 1.1 × cos 0.5 ≈ 0.97 m,
    // so it is inside; 1.5 m is outside.
    const Row rows[] = {
        {"half a metre north", 1.0, {north(100.0, 10.0), north(0.5, 77.0)}, 1},
        {"closest of two", 1.0, {north(0.8, 1.0), north(-0.3, 2.0)}, 1},
        {"first of equal distances", 1.0, {north(0.4, 1.0), north(-0.4, 2.0)}, 0},
        {"east, shortened by the latitude", 1.0, {{kLat, kLon + 1.1 / kR, 5.0}}, 0},
        {"beyond the tolerance", 1.0, {north(1.5, 1.0)}, -1},
        {"tolerance below a centimetre counts as none", 0.005, {north(0.0, 1.0)}, -1},
        {"negative tolerance", -5.0, {north(0.0, 1.0)}, -1},
        {"empty history", 3.0, {}, -1},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        load(r.tord, r.hist);
        // Clears the rings so that sent() sees only this row's command.
        drain_all();
        auto_base_position_start(1);
        feed({kLat, kLon, 33.0}, 10);
        // A matched entry brings its own height, not the sampled 33.
        Pos want = r.match >= 0 ? r.hist[static_cast<size_t>(r.match)] : Pos{kLat, kLon, 33.0};
        auto s = sent();
        ASSERT_EQ(s.size(), 1u);
        expect_pos(s[0], want);
        Pos last{};
        ASSERT_EQ(conf_get_last_position(&last.b, &last.l, &last.h), 0);
        expect_pos(last, want);
        // The shared area holds degrees, hence the call to radians() before comparing.
        const share_base_coordinates *shared = get_base_station_start_coordinates_share_data_area();
        ASSERT_NE(shared, nullptr);
        expect_pos(radians({shared->lat, shared->lon, shared->height}), want);
        // The history grows by one only when the mean is taken; a match leaves it as loaded.
        EXPECT_EQ(history().size(), r.hist.size() + (r.match >= 0 ? 0 : 1));
    }
}

// None of the twenty entries lies within 2 m of the new mean, so the mean is appended at the end
// and full[0] drops out, which shifts full[1] to the front.
TEST_F(BasePosition, TheTwentyFirstNewPositionDropsTheOldest)
{
    std::vector<Pos> full;
    for (int i = 0; i < 20; ++i) {
        full.push_back({0.1 + 0.01 * i, 1.0, 100.0 + i});
    }
    load(2.0, full);
    auto_base_position_start(1);
    feed({kLat, kLon, 33.0}, 10);
    auto h = history();
    ASSERT_EQ(h.size(), 20u);
    expect_pos(h.front(), full[1]);
    expect_pos(h[18], full[19]);
    expect_pos(h.back(), {kLat, kLon, 33.0});
}

TEST_F(BasePosition, OnlyValidFixesCountAndTheAverageRunsOncePerStart)
{
    load(0.0, {});
    // Samples published before a start are ignored.
    feed({kLat, kLon, 1.0}, 12); // not started
    EXPECT_TRUE(sent().empty());

    auto_base_position_start(1);
    feed({kLat + 0.002, kLon, 1.0}, 4);
    // Statuses 0, 2 and 3 are not counted, and neither are the next two samples at latitude 0.005
    // and longitude -0.009, which leaves nine valid samples.
    for (uint32_t status : {0u, 2u, 3u}) {
        feed({kLat, kLon, 1.0}, 1, status);
    }
    feed({0.005, kLon, 1.0}, 1);
    feed({kLat, -0.009, 1.0}, 1);
    feed({kLat - 0.002, kLon, 1.0}, 5);
    EXPECT_TRUE(sent().empty()); // nine valid so far
    // Status 1 is counted, so this sample is the tenth and triggers the mean and the command.
    feed({kLat, kLon + 0.001, 7.0}, 1, 1);
    auto s = sent();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_NEAR(s[0].b, kLat - 0.0002, 1e-12); // (4 x +0.002 + 5 x -0.002 + 0) / 10
    // Only the tenth sample is off in longitude: 0.001 / 10 = 0.0001.
    EXPECT_NEAR(s[0].l, kLon + 0.0001, 1e-12);
    EXPECT_DOUBLE_EQ(s[0].h, 7.0); // the height of the last sample
    // The average ends itself after one command, so ten more samples send nothing.
    EXPECT_FALSE(auto_base_position_active());
    feed({kLat, kLon, 1.0}, 10);
    EXPECT_TRUE(sent().empty());

    // Stopped half-way: nothing more is sent.
    auto_base_position_start(1);
    feed({kLat, kLon, 1.0}, 5);
    // Stopping discards the five samples gathered so far; the history keeps only the single entry
    // from the first run.
    auto_base_position_start(0);
    feed({kLat, kLon, 1.0}, 10);
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(history().size(), 1u);
}

TEST_F(BasePosition, TheCommandsActionIsReleasedByTheAnswerOrTheDeadline)
{
    uint32_t in_use = vt_action_in_use_count(); // the publish action
    // Sending the command allocates one action, which stays in use until an answer or the deadline
    // frees it.
    ASSERT_EQ(set_base_position_action_init(kLat, kLon, 12.0, 3), 0);
    auto p = drain_cmd(1, MNG_TO_GNSS_CMD_ID__SET_BASE_POSITION);
    ASSERT_EQ(p.size(), 1u);
    vt_action *act = nullptr;
    ASSERT_EQ(vt_action_get(p[0].act, &act), 0);
    EXPECT_EQ(act->type, MNG_ACTION_TYPE__SET_BASE_POSITION);
    EXPECT_EQ(vt_action_in_use_count(), in_use + 1);
    // An answer on the action's id with a one-word payload releases the action once the main loop
    // handles it.
    vt_cmd_pkg answer = make_pkg(VT_CMD_TYPE_ANSWER, p[0].act, 43, std::string("\x01\0\0\0", 4));
    ASSERT_EQ(vt_ring_send(peer[1].to_mng, &answer), 0);
    // Runs passes until one returns nonzero, so the queued answer has been handled before the
    // count is checked.
    while (module_run_pass() == 0) {
    }
    EXPECT_EQ(vt_action_in_use_count(), in_use);

    ASSERT_EQ(set_base_position_action_init(kLat, kLon, 12.0, 3), 0);
    EXPECT_EQ(vt_action_in_use_count(), in_use + 1);
    // Steps of 0.1 s: after 79 steps (7.9 s) the action is still held; after 82 steps (8.2 s) it
    // has timed out and been released.
    for (int tick = 0; tick < 79; ++tick) {
        vt_clock_manual_advance(100000);
        while (module_run_pass() == 0) {
        }
    }
    EXPECT_EQ(vt_action_in_use_count(), in_use + 1);
    for (int tick = 0; tick < 3; ++tick) {
        vt_clock_manual_advance(100000);
        while (module_run_pass() == 0) {
        }
    }
    EXPECT_EQ(vt_action_in_use_count(), in_use);
}
} // namespace
