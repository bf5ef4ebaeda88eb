/*
 * Parses scenario text into a SimScenario, one setting per line, by matching the first word of a
 * line against a keyword table. Each table row names how many words must follow and a function
 * that checks them and stores the value. Lines apply in order onto the same SimScenario, so a
 * later line overrides an earlier scalar setting, while refuse lines accumulate. Parsing stops at
 * the first bad line, and lines before it stay applied.
 */
#include "tools/sim/sim_scenario.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tools/peer/payload.h"
#include "tools/peer/peer.h"

namespace
{
// Accepts only a whole, non-negative decimal: "2.5" gives 2.5, while "2s", "" and "-1" fail and
// leave *out untouched. So a scenario can never set dial_drop_s below zero; only its default
// disables the drop.
bool number(const std::string &text, double *out)
{
    char *end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    if (text.empty() || end == nullptr || *end != '\0' || v < 0) {
        return false;
    }
    *out = v;
    return true;
}

// One keyword: how many words follow and what they set.
struct ScenarioRow {
    // The exact first word of a line; matching is case-sensitive.
    const char *keyword;
    // The exact count of words that must follow the keyword; more or fewer fails the line.
    size_t args;
    // Returns false on a bad value. The number-based rows write nothing in that case.
    bool (*apply)(const std::vector<std::string> &a, SimScenario *sc);
};

const ScenarioRow kRows[] = {
    {"fix-after", 1, [](const auto &a, SimScenario *sc) { return number(a[0], &sc->fix_after_s); }},
    {"no-fix", 0,
     [](const auto &, SimScenario *sc) {
         sc->no_fix = true;
         return true;
     }},
    {"dial-after", 1, [](const auto &a, SimScenario *sc) { return number(a[0], &sc->dial_after_s); }},
    {"dial-drop", 1, [](const auto &a, SimScenario *sc) { return number(a[0], &sc->dial_drop_s); }},
    {"link-after", 1, [](const auto &a, SimScenario *sc) { return number(a[0], &sc->link_after_s); }},
    {"silent", 1,
     [](const auto &a, SimScenario *sc) {
         // Ids below 1 are rejected; a valid id marks that module silent, and repeating the line
         // changes nothing.
         int id = peer_module_id(a[0]);
         if (id < 1) {
             return false;
         }
         sc->silent[id] = true;
         return true;
     }},
    {"refuse", 2,
     [](const auto &a, SimScenario *sc) {
         int id = peer_module_id(a[0]);
         uint64_t cmd = 0;
         // The command word is capped at 0xFFFFFFFF, so the cast to uint32_t keeps its value;
         // duplicates are appended again.
         if (id < 1 || !parse_uint(a[1], 0xFFFFFFFFu, &cmd)) {
             return false;
         }
         sc->refused.emplace_back(static_cast<uint32_t>(id), static_cast<uint32_t>(cmd));
         return true;
     }},
    {"battery", 1,
     [](const auto &a, SimScenario *sc) {
         double v = 0;
         // Charge is a percent, so 0 to 100 inclusive; "100.5" fails.
         if (!number(a[0], &v) || v > 100) {
             return false;
         }
         sc->battery = static_cast<float>(v);
         return true;
     }},
    {"external-power", 1,
     [](const auto &a, SimScenario *sc) {
         // Only the exact words "on" and "off" are accepted.
         if (a[0] != "on" && a[0] != "off") {
             return false;
         }
         sc->external_power = a[0] == "on";
         return true;
     }},
};
} // namespace

bool sim_scenario_line(const std::string &line, SimScenario *sc, std::string *err)
{
    // Everything from the first '#' is dropped before splitting on whitespace: "dial-drop 5 #
    // test" gives the words dial-drop and 5.
    std::istringstream in(line.substr(0, line.find('#')));
    std::vector<std::string> words;
    for (std::string w; in >> w;) {
        words.push_back(w);
    }
    // Blank and comment-only lines succeed without changing anything.
    if (words.empty()) {
        return true;
    }
    for (const ScenarioRow &row : kRows) {
        if (words[0] != row.keyword) {
            continue;
        }
        std::vector<std::string> args(words.begin() + 1, words.end());
        // Example: "battery" alone has 0 arguments against the row's 1, so the line fails before
        // apply runs.
        if (args.size() != row.args || !row.apply(args, sc)) {
            *err = "bad scenario line '" + line + "'";
            return false;
        }
        return true;
    }
    *err = "unknown scenario setting '" + words[0] + "'";
    return false;
}

bool sim_scenario_text(const std::string &text, SimScenario *sc, std::string *err)
{
    std::istringstream in(text);
    int n = 0;
    for (std::string line; std::getline(in, line);) {
        ++n;
        if (!sim_scenario_line(line, sc, err)) {
            *err = "line " + std::to_string(n) + ": " + *err;
            return false;
        }
    }
    return true;
}

bool sim_scenario_file(const std::string &path, SimScenario *sc, std::string *err)
{
    std::ifstream f(path);
    if (!f) {
        *err = "cannot read " + path;
        return false;
    }
    // The whole file is read into one string, so a file and --fault text go through the same line
    // parser.
    std::stringstream ss;
    ss << f.rdbuf();
    return sim_scenario_text(ss.str(), sc, err);
}
