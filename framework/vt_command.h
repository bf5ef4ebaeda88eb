// The command packet: four u32 header words and up to 7168 data bytes, the
// per-process build buffer, and the four send operations.
#pragma once
#include <cstdint>

enum : uint32_t {
    VT_CMD_TYPE_ASK = 1,
    VT_CMD_TYPE_ANSWER = 2,
    VT_CMD_TYPE_DAT = 3,
    VT_ACT_ID_NONE = 0xFFFFFFFFu,
    VT_CMD_HEAD_LEN = 16,
    VT_CMD_DAT_MAX = 7168,
    VT_CMD_PKG_MAX = VT_CMD_HEAD_LEN + VT_CMD_DAT_MAX, // 7184: one ring slot
};

// Wire layout of a packet (native byte order; no padding).
struct vt_cmd_pkg {
    uint32_t cmd_type;
    uint32_t act_id;
    uint32_t cmd_id;
    uint32_t cmd_len;
    uint8_t cmd_dat[VT_CMD_DAT_MAX];
};
static_assert(sizeof(vt_cmd_pkg) == VT_CMD_PKG_MAX, "a packet fills one 7184-byte slot");

int get_cmd_type(const void *puData, uint32_t *puCmdType);
int get_cmd_act_id(const void *puData, uint32_t *puCmdActId);
int get_cmd_id(const void *puData, uint32_t *puCmdId);
int get_cmd_len(const void *puData, uint32_t *puCmdLen);
int get_cmd_dat(const void *puData, const uint8_t **puCmdDat);

// Build buffer: created once, zero-filled, at least 7184 bytes.
int vt_module_cmd_init(uint32_t size);
int vt_command_generate(uint32_t cmd_type, uint32_t act_id, uint32_t cmd_id, uint32_t cmd_len, const void *data);
// The last built packet (tests and the senders).
const vt_cmd_pkg *vt_command_buffer();
uint32_t vt_command_buffer_len();

// Manager side (destination module 1..6).
int manager_ask_command_send(uint32_t uModId, uint32_t act_id, uint32_t cmd_id, const void *data, uint32_t len);
int manager_answer_command_send(uint32_t uModId, uint32_t act_id, uint32_t cmd_id, const void *data, uint32_t len);
int manger_send_cmd(uint32_t uModId);

// Module side (always to the manager).
int module_ask_command_send(uint32_t act_id, uint32_t cmd_id, const void *data, uint32_t len);
int module_answer_command_send(uint32_t act_id, uint32_t cmd_id, const void *data, uint32_t len);
int module_send_cmd();
