/*
 * Builds two read-only lists once and searches them linearly. The first is the incoming command
 * entries, parsed from the tab-separated text built into the program. The second is the owner
 * commands, gathered from each row of the manager family tables that names a module command. Both
 * live in function-local statics, so the first call builds a list, later calls return the same
 * vector, and pointers from the lookups stay valid for the rest of the run. command_by_verb
 * settles a verb shared by several families through the acting family, then the shared dev set,
 * and otherwise explains the clash in *why.
 */
#include "tools/peer/command_list.h"

#include <algorithm>
#include <sstream>

#include "cmd_parsers/req_tables.h"

extern const char kCommandIdsText[]; // generated from cmd_parsers/command_ids.tsv

namespace
{
long number_or_varies(const std::string &s)
{
    // A "-" or empty column means the value varies and becomes -1; any other text goes to
    // std::stol, which throws on text that is not a number.
    return s == "-" || s.empty() ? -1 : std::stol(s);
}

std::vector<CommandEntry> parse()
{
    std::vector<CommandEntry> out;
    std::istringstream in(kCommandIdsText);
    std::string line;
    while (std::getline(in, line)) {
        // Skips blank lines, # comments and any line beginning with "complete"; rfind with
        // position 0 is a starts-with test.
        if (line.empty() || line[0] == '#' || line.rfind("complete", 0) == 0) {
            continue;
        }
        // Columns in order are id, family, verb, shape, answer id and answer length; a line with
        // fewer columns leaves the later strings empty, so missing answer columns read as -1.
        std::istringstream f(line);
        std::string id, aid, alen;
        CommandEntry e;
        std::getline(f, id, '\t');
        std::getline(f, e.family, '\t');
        std::getline(f, e.verb, '\t');
        std::getline(f, e.shape, '\t');
        std::getline(f, aid, '\t');
        std::getline(f, alen, '\t');
        // std::stoul throws on a non-numeric id, and the result is cast down to 32 bits.
        e.id = static_cast<uint32_t>(std::stoul(id));
        e.answer_id = number_or_varies(aid);
        e.answer_len = number_or_varies(alen);
        out.push_back(e);
    }
    return out;
}
} // namespace

const std::vector<CommandEntry> &command_list()
{
    static const std::vector<CommandEntry> list = parse();
    return list;
}

const CommandEntry *command_by_id(uint32_t id)
{
    // Linear scan; if an id appeared twice in the text, the first entry would win.
    for (const auto &e : command_list()) {
        if (e.id == id) {
            return &e;
        }
    }
    return nullptr;
}

const CommandEntry *command_by_verb(const std::string &verb, const std::string &as, std::string *why)
{
    // Collects every entry of the verb, then picks in this order: the only one, the one whose
    // family is `as`, or a dev entry when acting as dsm, ui or cgi.
    std::vector<const CommandEntry *> found;
    for (const auto &e : command_list()) {
        if (e.verb == verb) {
            found.push_back(&e);
        }
    }
    // *why is written only on a nullptr return and is dereferenced without a check, so callers
    // must pass a non-null pointer.
    if (found.empty()) {
        *why = "no command is named '" + verb + "' (mngctl list shows them)";
        return nullptr;
    }
    if (found.size() == 1) {
        return found[0];
    }
    for (const auto *e : found) {
        if (e->family == as) {
            return e;
        }
    }
    // Runs only after no exact family match, so a family's own entry beats the shared dev one; a
    // verb in both dev and gnss, asked as ui, returns the dev entry.
    for (const auto *e : found) {
        if (e->family == "dev" && (as == "dsm" || as == "ui" || as == "cgi")) {
            return e;
        }
    }
    *why = "'" + verb + "' exists in several families:";
    // Lists each candidate as "id (family)" so the user can repeat the call with --as or the id.
    for (const auto *e : found) {
        *why += " " + std::to_string(e->id) + " (" + e->family + ")";
    }
    *why += "; act as one of them with --as, or give the id";
    return nullptr;
}

const std::vector<OwnerCommand> &owner_commands()
{
    // Rows with no owner module or owner name are skipped, and rows that send the same (module,
    // command) pair merge into one entry.
    static const std::vector<OwnerCommand> list = [] {
        std::vector<OwnerCommand> out;
        for (uint32_t t = 0; t < kMngFamilyTableCount; ++t) {
            const req_table &tab = *kMngFamilyTables[t];
            for (uint32_t i = 0; i < tab.count; ++i) {
                const req_row &r = tab.rows[i];
                if (r.owner_mod == 0 || r.owner_cmd_name == nullptr) {
                    continue;
                }
                auto it = std::find_if(out.begin(), out.end(), [&r](const OwnerCommand &o) {
                    return o.mod == r.owner_mod && o.cmd == r.owner_cmd;
                });
                if (it == out.end()) {
                    out.push_back({r.owner_mod, r.owner_cmd, r.owner_cmd_name, {}});
                    // push_back may invalidate iterators, so `it` is reset to the new last
                    // element.
                    it = out.end() - 1;
                }
                // Rows that send the same command may name it differently.
                if (it->name != r.owner_cmd_name &&
                    it->name.find(std::string(" / ") + r.owner_cmd_name) == std::string::npos) {
                    // For example, rows naming one command "get", "read", "read" give "get /
                    // read".
                    it->name += std::string(" / ") + r.owner_cmd_name;
                }
                // from collects the incoming id of every merged row; it is sorted after all tables
                // are walked.
                it->from.push_back(r.cmd_id);
            }
        }
        for (OwnerCommand &o : out) {
            std::sort(o.from.begin(), o.from.end());
        }
        // Orders entries by module, then by command id within a module.
        std::sort(out.begin(), out.end(), [](const OwnerCommand &a, const OwnerCommand &b) {
            return a.mod != b.mod ? a.mod < b.mod : a.cmd < b.cmd;
        });
        return out;
    }();
    return list;
}

const OwnerCommand *owner_command(uint32_t mod, uint32_t cmd)
{
    // Linear scan over the sorted list; nullptr when the pair was never sent by any row.
    for (const OwnerCommand &o : owner_commands()) {
        if (o.mod == mod && o.cmd == cmd) {
            return &o;
        }
    }
    return nullptr;
}
