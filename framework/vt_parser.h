// Command parser registry: command id -> the function that serves an ask.
#pragma once
#include <cstdint>

using vt_parser_fn = int (*)(const uint8_t *pkg);

// Modules allowed to ask for a command id: one bit per module id.
constexpr uint32_t vt_mod_bit(uint32_t mod_id)
{
    return mod_id < 32 ? 1u << mod_id : 0u;
}
inline constexpr uint32_t VT_SENDERS_ANY = 0xffffffffu;

struct vt_cmd_parser {
    uint32_t m_uCmdId; // the id served, 0 when free
    vt_parser_fn parser;
    uint32_t senders; // vt_mod_bit of every module that may ask for it
};

int cmd_parser_init(uint32_t uCmdParserNum);
int register_cmd_parser(uint32_t uModId, uint32_t uCmdId, vt_parser_fn parser, uint32_t senders = VT_SENDERS_ANY);
int unregister_cmd_parser(uint32_t uModId, uint32_t uCmdId);
vt_parser_fn get_cmd_parser(uint32_t uModId, uint32_t uCmdId);
// Runs the parser of an ask received from module `from`. An ask from a module
// that is not among the id's senders is refused and logged: no parser runs,
// nothing is answered.
int do_module_ask_cmd(const uint8_t *pkg, uint32_t from);

// Drop the table (tests only; the process never does).
void vt_cmd_parser_reset();
