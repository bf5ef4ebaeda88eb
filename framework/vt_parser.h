// Command parser registry: command id -> the function that serves an ask.
#pragma once
#include <cstdint>

using vt_parser_fn = int (*)(const uint8_t *pkg);

struct vt_cmd_parser {
    uint32_t m_uCmdId; // the id served, 0 when free
    vt_parser_fn parser;
};

int cmd_parser_init(uint32_t uCmdParserNum);
int register_cmd_parser(uint32_t uModId, uint32_t uCmdId, vt_parser_fn parser);
int unregister_cmd_parser(uint32_t uModId, uint32_t uCmdId);
vt_parser_fn get_cmd_parser(uint32_t uModId, uint32_t uCmdId);
int do_module_ask_cmd(const uint8_t *pkg);

// Drop the table (tests only; the process never does).
void vt_cmd_parser_reset();
