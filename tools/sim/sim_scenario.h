// What the simulated modules do beyond behaving well: timings and faults, as
// data. A scenario is a few lines of text, one setting a line ('#' starts a
// comment):
//
//   fix-after 3          seconds from start until the board's position is valid
//   no-fix               the board never gets a position
//   dial-after 2         seconds from a dial to the modem being on line
//   dial-drop 5          the modem's call drops 5 s after it came on line (once)
//   link-after 1         seconds from a link open to the link being connected
//   silent misc          a module that takes its rings and never answers or reports
//   refuse misc 34       a command the module answers with result 0
//   battery 55.5         battery charge in percent (the power-status answer)
//   external-power off   the board runs on battery
//
// mng-peers reads one with --scenario FILE and single lines with --fault.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct SimScenario {
    double fix_after_s = 3;
    bool no_fix = false;
    double dial_after_s = 2;
    double dial_drop_s = -1; // never
    double link_after_s = 1;
    bool silent[7] = {};
    std::vector<std::pair<uint32_t, uint32_t>> refused; // (module id, command id)
    float battery = 87.5f;
    bool external_power = true;
};

// Applies one line; false with a message in *err for a line it does not know.
bool sim_scenario_line(const std::string &line, SimScenario *sc, std::string *err);
// Applies every line of `text`; false at the first bad line (its number in *err).
bool sim_scenario_text(const std::string &text, SimScenario *sc, std::string *err);
// Reads a scenario file; false when it cannot be read or has a bad line.
bool sim_scenario_file(const std::string &path, SimScenario *sc, std::string *err);
