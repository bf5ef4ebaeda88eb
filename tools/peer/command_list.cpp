#include "tools/peer/command_list.h"

#include <sstream>

extern const char kCommandIdsText[]; // generated from cmd_parsers/command_ids.tsv

namespace
{
long number_or_varies(const std::string &s)
{
    return s == "-" || s.empty() ? -1 : std::stol(s);
}

std::vector<CommandEntry> parse()
{
    std::vector<CommandEntry> out;
    std::istringstream in(kCommandIdsText);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#' || line.rfind("complete", 0) == 0) {
            continue;
        }
        std::istringstream f(line);
        std::string id, aid, alen;
        CommandEntry e;
        std::getline(f, id, '\t');
        std::getline(f, e.family, '\t');
        std::getline(f, e.verb, '\t');
        std::getline(f, e.shape, '\t');
        std::getline(f, aid, '\t');
        std::getline(f, alen, '\t');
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
    for (const auto &e : command_list()) {
        if (e.id == id) {
            return &e;
        }
    }
    return nullptr;
}

const CommandEntry *command_by_verb(const std::string &verb, const std::string &as, std::string *why)
{
    std::vector<const CommandEntry *> found;
    for (const auto &e : command_list()) {
        if (e.verb == verb) {
            found.push_back(&e);
        }
    }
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
    for (const auto *e : found) {
        if (e->family == "dev" && (as == "dsm" || as == "ui" || as == "cgi")) {
            return e;
        }
    }
    *why = "'" + verb + "' exists in several families:";
    for (const auto *e : found) {
        *why += " " + std::to_string(e->id) + " (" + e->family + ")";
    }
    *why += "; act as one of them with --as, or give the id";
    return nullptr;
}
