/*
 * Keeps a table of command parsers indexed by command id and sized once by cmd_parser_init;
 * registration fills one slot per id, and do_module_ask_cmd reads a packet's command id, checks
 * that slot and the sender's bit, then hands the packet to its parser.
 */
#include "framework/vt_parser.h"

#include <cstdlib>

#include "framework/vt_command.h"
#include "framework/vt_common.h"
#include "framework/vt_log.h"
#include "framework/vt_module_ids.h"

namespace
{
struct parser_table {
    vt_cmd_parser *entries;
    uint32_t num;
};
parser_table g_parsers = {};

// Shared check through vt_registry_check that the table exists and the ids are in range;
// get_cmd_parser returns nullptr when it fails.
bool parser_checks(uint32_t uModId, uint32_t uCmdId, bool fatal)
{
    return vt_registry_check(g_parsers.entries != nullptr, "cmd_parser_init should be call at first\n", uModId, uCmdId,
                             g_parsers.num, fatal);
}
} // namespace

int cmd_parser_init(uint32_t uCmdParserNum)
{
    if (g_parsers.entries != nullptr) {
        VT_LOG(VT_LOG_ERROR, "Can't be init again\n");
        return -1;
    }
    // A zero count leaves the table unset, so every later dispatch fails as not initialized, yet
    // this returns 0 rather than an error.
    if (uCmdParserNum == 0) {
        VT_LOG(VT_LOG_WARN, " uCmdParserNum(%d)\n", static_cast<int>(uCmdParserNum));
        return 0;
    }
    auto *e = static_cast<vt_cmd_parser *>(common_memory_allocate(sizeof(vt_cmd_parser) * uCmdParserNum));
    if (e == nullptr) {
        VT_LOG(VT_LOG_ERROR, "allocate memory for cmd_parser_array failure \n");
        return -1;
    }
    g_parsers = {e, uCmdParserNum};
    return 0;
}

int register_cmd_parser(uint32_t uModId, uint32_t uCmdId, vt_parser_fn parser, uint32_t senders)
{
    parser_checks(uModId, uCmdId, true);
    if (g_parsers.entries[uCmdId].m_uCmdId != 0) {
        // One id, one parser: a second registration is a table fault.
        VT_LOG(VT_LOG_ERROR, "uCmdId(%d) already registered\n", static_cast<int>(uCmdId));
        return -1;
    }
    // The slot keeps its own id so dispatch can tell a filled slot from an empty one, whose id is
    // 0.
    g_parsers.entries[uCmdId] = {uCmdId, parser, senders};
    return 0;
}

int unregister_cmd_parser(uint32_t uModId, uint32_t uCmdId)
{
    parser_checks(uModId, uCmdId, true);
    g_parsers.entries[uCmdId] = {0, nullptr, 0};
    return 0;
}

vt_parser_fn get_cmd_parser(uint32_t uModId, uint32_t uCmdId)
{
    return parser_checks(uModId, uCmdId, false) ? g_parsers.entries[uCmdId].parser : nullptr;
}

int do_module_ask_cmd(const uint8_t *pkg, uint32_t from)
{
    if (pkg == nullptr) {
        VT_LOG(VT_LOG_ERROR, "puDataPoint = %p\n", static_cast<const void *>(pkg));
        return -1;
    }
    if (g_parsers.entries == nullptr) {
        VT_LOG(VT_LOG_ERROR, "command parser manager not initialized yet!!!\n");
        return -1;
    }
    uint32_t cmd_id = 0;
    get_cmd_id(pkg, &cmd_id);
    // Id 0 is never dispatched because 0 marks an unused slot; ids at or past the table size are
    // refused before indexing.
    if (cmd_id == 0 || cmd_id >= g_parsers.num) {
        VT_LOG(VT_LOG_ERROR, "command not valid : cmd = %d\n", static_cast<int>(cmd_id));
        return -1;
    }
    const vt_cmd_parser &e = g_parsers.entries[cmd_id];
    if (e.m_uCmdId != cmd_id) {
        VT_LOG(VT_LOG_ERROR, "command invalid : pkg->cmd_id = %d; pCmdParser->m_uCmdId = %d;\n",
               static_cast<int>(cmd_id), static_cast<int>(e.m_uCmdId));
        return -1;
    }
    // senders is a bit mask of the modules allowed to send this command; a sender whose bit is not
    // in it is logged and refused.
    if ((e.senders & vt_mod_bit(from)) == 0) {
        const char *name = vt_mod_id_valid(from) ? s_app_names[from].name : "unknown";
        VT_LOG(VT_LOG_ERROR, "command %d from module %s(%d) refused: not one of its senders\n",
               static_cast<int>(cmd_id), name, static_cast<int>(from));
        return -1;
    }
    // A filled slot with no parser counts as handled and returns 0.
    if (e.parser == nullptr) {
        VT_LOG(VT_LOG_ERROR, "command without pasrse function : pCmdParser->m_uCmdId = %d\n",
               static_cast<int>(e.m_uCmdId));
        return 0;
    }
    e.parser(pkg);
    return 0;
}

void vt_cmd_parser_reset()
{
    // Zeroing the table afterwards lets cmd_parser_init run again.
    free(g_parsers.entries);
    g_parsers = {};
}
