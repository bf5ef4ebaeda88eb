// The list of every incoming command id (cmd_parsers/command_ids.tsv, built
// into the tools): names for ids, and ids for names.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct CommandEntry {
    uint32_t id = 0;
    std::string family, verb, shape;
    long answer_id = -1, answer_len = -1; // -1: varies
};

// Every listed id, in id order.
const std::vector<CommandEntry> &command_list();
// The entry of an id, or nullptr.
const CommandEntry *command_by_id(uint32_t id);
// The id a verb names for a module acting as `as` (gnss, dsm, misc, file, ui,
// cgi): a verb of one family only is that one; a verb of several families
// takes the family of the module (the shared set "dev" serves dsm, ui and cgi).
// Returns nullptr with a message in *why when there is none or no single one.
const CommandEntry *command_by_verb(const std::string &verb, const std::string &as, std::string *why);
