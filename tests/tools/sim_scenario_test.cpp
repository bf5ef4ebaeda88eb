// Scenario lines of the module simulators and the watch view of the shared
// data area.
#include <gtest/gtest.h>

#include "action/work_mode_record.h"
#include "framework/vt_module_ids.h"
#include "tools/peer/watch.h"
#include "tools/sim/sim_scenario.h"

// One text sets every field, and a single line adds `no-fix`. Each malformed line is then tried on
// a fresh scenario, so a rejected line cannot be blamed on state left by an earlier one.
TEST(SimScenario, EachSettingAndEachBadLine)
{
    SimScenario sc;
    std::string err;
    // The text mixes in a comment line, a trailing " # once" comment, runs of spaces and an empty
    // last line. None of these may cause a parse error.
    ASSERT_TRUE(sim_scenario_text("# timings\nfix-after 2.5\ndial-after 0\ndial-drop 7   # once\nlink-after 1\n"
                                  "silent ui\nrefuse misc 34\nrefuse gnss 0x2c\nbattery 15\nexternal-power off\n\n",
                                  &sc, &err))
        << err;
    EXPECT_DOUBLE_EQ(sc.fix_after_s, 2.5);
    EXPECT_DOUBLE_EQ(sc.dial_after_s, 0);
    EXPECT_DOUBLE_EQ(sc.dial_drop_s, 7);
    EXPECT_TRUE(sc.silent[VT_MOD_ID_UI]);
    EXPECT_FALSE(sc.silent[VT_MOD_ID_MISC]);
    // "refuse gnss 0x2c" is stored as 44, so hex numbers are accepted. The refused pairs keep the
    // order of their lines.
    EXPECT_EQ(sc.refused, (std::vector<std::pair<uint32_t, uint32_t>>{{VT_MOD_ID_MISC, 34}, {VT_MOD_ID_GNSS, 44}}));
    EXPECT_FLOAT_EQ(sc.battery, 15);
    EXPECT_FALSE(sc.external_power);
    EXPECT_FALSE(sc.no_fix);
    ASSERT_TRUE(sim_scenario_line("no-fix", &sc, &err));
    EXPECT_TRUE(sc.no_fix);

    const char *bad[] = {"fix-after",        "fix-after -1", "fix-after 3s",  "silent mng",
                         "silent radio",     "refuse misc",  "refuse misc x", "battery 101",
                         "external-power 1", "no-fix now",   "dial-drops 5"};
    for (const char *line : bad) {
        SimScenario untouched;
        err.clear();
        EXPECT_FALSE(sim_scenario_line(line, &untouched, &err)) << line;
        // The error must contain the line's first word. For "battery 101" it must contain
        // "battery", so a message points at the keyword that failed.
        EXPECT_NE(err.find(std::string(line).substr(0, std::string(line).find(' '))), std::string::npos) << err;
    }
    EXPECT_FALSE(sim_scenario_text("fix-after 1\nsilent nobody\n", &sc, &err));
    EXPECT_EQ(err.rfind("line 2: ", 0), 0u) << err;
}

TEST(Watch, NamesTheWorkModeAndLinksAndMarksWhatChanged)
{
    WatchSnapshot before;
    // With no earlier snapshot, no line is marked. A zeroed snapshot shows "none" for the mode and
    // both links, and "not-known" for the record.
    std::string first = watch_text(before, nullptr);
    EXPECT_NE(first.find("  work mode none  h_datalink none  s_datalink none  -  record not-known\n"),
              std::string::npos)
        << first;

    WatchSnapshot after = before;
    // The record is copied byte for byte into the snapshot, the same way `watch_text` finds it in
    // the data area.
    wm_record rec{1, 2, 1, 1, WM_STATE_RUNNING, {}};
    std::memcpy(&after.work_mode, &rec, sizeof(rec));
    after.links.status[0] = 2;
    // A status with no name is printed as "?" followed by its number, here "?9".
    after.links.status[1] = 9;
    std::string next = watch_text(after, &before);
    EXPECT_NE(next.find("* work mode ROVER_CORS  h_datalink mobile  s_datalink cors  rover  record running\n"),
              std::string::npos)
        << next;
    EXPECT_NE(next.find("* links     link0 connected link1 ?9 link2 closed link3 closed\n"), std::string::npos) << next;
    // Each line is compared with `before`. A changed line starts with "* " and an unchanged one
    // with two spaces.
    EXPECT_NE(next.find("\n  base      lat"), std::string::npos) << "an unchanged line has no mark\n" << next;
}
