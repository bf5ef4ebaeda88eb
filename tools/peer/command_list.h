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

// A command the manager sends to a module, as the forwarded and notified rows
// name it: the module, its command id, the name (the names, " / " between,
// when rows name it differently), and the incoming ids whose rows send it.
struct OwnerCommand {
    uint32_t mod = 0, cmd = 0;
    std::string name;
    std::vector<uint32_t> from;
};
// Every owner command of the tables, by module and command id.
const std::vector<OwnerCommand> &owner_commands();
// The owner command `cmd` of module `mod`, or nullptr.
const OwnerCommand *owner_command(uint32_t mod, uint32_t cmd);
