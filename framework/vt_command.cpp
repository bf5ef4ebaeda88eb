/*
 * Builds command packets in one per-process buffer and hands them to the manager or module
 * transport. Each send writes the header and data with vt_command_generate, then sends the whole
 * buffer, so a packet has to be sent before the next one is built over it. Ask sends first mark
 * the destination in the action's ask_mods through vt_action_note_ask, and that mark lets
 * do_module_answer_cmd accept the reply. The getters read the header words by their index.
 */
#include "framework/vt_command.h"

#include <cstdlib>
#include <cstring>

#include "framework/vt_action.h"
#include "framework/vt_eps.h"
#include "framework/vt_log.h"
#include "framework/vt_module_ids.h"

namespace
{
struct cmd_buffer {
    uint8_t *buf;
    uint32_t cap;
    uint32_t len;
};
// len is the byte count of the last packet built, used to clear its leftover bytes when the next
// one is shorter.
cmd_buffer g_cmd = {nullptr, 0, 0};

// Header words are read with memcpy: a packet pointer need not be aligned.
uint32_t head_word(const void *p, size_t i)
{
    uint32_t v = 0;
    // Word i sits at byte 4*i: 0 type, 1 act_id, 2 cmd_id, 3 length.
    std::memcpy(&v, static_cast<const uint8_t *>(p) + sizeof(uint32_t) * i, sizeof(v));
    return v;
}

using send_fn = int (*)(uint32_t);

// A null data pointer is only logged here; vt_command_generate still accepts it when len is 0 and
// returns -1 otherwise.
int send_common(uint32_t type, uint32_t uModId, uint32_t act_id, uint32_t cmd_id, const void *data, uint32_t len,
                send_fn send)
{
    if (data == nullptr) {
        VT_LOG(VT_LOG_ERROR, "parameter : puData(%p)\n", data);
    }
    if (vt_command_generate(type, act_id, cmd_id, len, data) != 0) {
        VT_LOG(VT_LOG_DEBUG, "vt_command_generate error\n");
        return -1;
    }
    if (send(uModId) != 0) {
        VT_LOG(VT_LOG_DEBUG, "module_send_cmd error\n");
        return -1;
    }
    return 0;
}

// Fits the module send into send_fn; the id is dropped because a module always sends to the
// manager through its own endpoint.
int module_send_ignoring_id(uint32_t)
{
    return module_send_cmd();
}
} // namespace

// Defines one header getter per word index; each returns -1 on a null packet or output pointer.
#define CMD_GETTER(fn, idx, name)                                                                                      \
    int fn(const void *puData, uint32_t *out)                                                                          \
    {                                                                                                                  \
        if (puData == nullptr || out == nullptr) {                                                                     \
            VT_LOG(VT_LOG_ERROR, "parameter: puData(%p) " name "(%p) > error \n", puData, static_cast<void *>(out));   \
            return -1;                                                                                                 \
        }                                                                                                              \
        *out = head_word(puData, idx);                                                                                 \
        return 0;                                                                                                      \
    }

CMD_GETTER(get_cmd_type, 0, "puCmdType")
CMD_GETTER(get_cmd_act_id, 1, "puCmdActId")
CMD_GETTER(get_cmd_id, 2, "puCmdId")
CMD_GETTER(get_cmd_len, 3, "puCmdLen")

int get_cmd_dat(const void *puData, const uint8_t **puCmdDat)
{
    if (puData == nullptr || puCmdDat == nullptr) {
        VT_LOG(VT_LOG_ERROR, "parameter: puData(%p) puCmdDat(%p) > error \n", puData, static_cast<void *>(puCmdDat));
        return -1;
    }
    *puCmdDat = static_cast<const uint8_t *>(puData) + VT_CMD_HEAD_LEN;
    return 0;
}

int vt_module_cmd_init(uint32_t size)
{
    // Both raises leave the size at the larger of the request and 7184: a request of 0 gives 7184,
    // 10000 stays 10000.
    if (size < 6656) {
        size = 6656;
    }
    if (size < VT_CMD_PKG_MAX) {
        size = VT_CMD_PKG_MAX;
    }
    auto *buf = static_cast<uint8_t *>(calloc(1, size));
    if (buf == nullptr) {
        VT_LOG(VT_LOG_ERROR, "vt_module_cmd_init : memory allocate false > err \n");
        return -1;
    }
    // The old buffer is dropped only after the new one exists, so a failed allocation keeps the
    // previous buffer.
    free(g_cmd.buf);
    g_cmd = {buf, size, 0};
    return 0;
}

int vt_command_generate(uint32_t cmd_type, uint32_t act_id, uint32_t cmd_id, uint32_t cmd_len, const void *data)
{
    if (cmd_len > VT_CMD_DAT_MAX) {
        VT_LOG(VT_LOG_ERROR, "length too big [%d] > err \n", static_cast<int>(cmd_len));
        return -1;
    }
    if (g_cmd.buf == nullptr || (cmd_len > 0 && data == nullptr)) {
        return -1;
    }
    // The buffer past the packet in it is always zero: clear only what the
    // last packet used beyond this one, not the whole buffer every time.
    const uint32_t used = cmd_len + VT_CMD_HEAD_LEN;
    // After a 1000-byte packet (len 1016), a 100-byte one has used 116 and clears bytes 116..1015,
    // restoring the all-zero tail that calloc gave.
    if (g_cmd.len > used) {
        std::memset(g_cmd.buf + used, 0, g_cmd.len - used);
    }
    const uint32_t head[4] = {cmd_type, act_id, cmd_id, cmd_len};
    std::memcpy(g_cmd.buf, head, sizeof(head));
    if (cmd_len > 0) {
        std::memcpy(g_cmd.buf + VT_CMD_HEAD_LEN, data, cmd_len);
    }
    g_cmd.len = used;
    return 0;
}

const vt_cmd_pkg *vt_command_buffer()
{
    return reinterpret_cast<const vt_cmd_pkg *>(g_cmd.buf);
}
uint32_t vt_command_buffer_len()
{
    return g_cmd.len;
}

int manger_send_cmd(uint32_t uModId)
{
    if (vt_mng_snd_pkg(uModId, g_cmd.buf) != 0) {
        VT_LOG(VT_LOG_ERROR, "send command error\n");
        return -1;
    }
    return 0;
}

int module_send_cmd()
{
    return vt_eps_snd_pkg(vt_mod_eps(), g_cmd.buf);
}

int manager_ask_command_send(uint32_t uModId, uint32_t act_id, uint32_t cmd_id, const void *data, uint32_t len)
{
    // Noted before sending, so the module's bit stays set even when the send fails.
    vt_action_note_ask(act_id, uModId);
    return send_common(VT_CMD_TYPE_ASK, uModId, act_id, cmd_id, data, len, manger_send_cmd);
}

int manager_answer_command_send(uint32_t uModId, uint32_t act_id, uint32_t cmd_id, const void *data, uint32_t len)
{
    return send_common(VT_CMD_TYPE_ANSWER, uModId, act_id, cmd_id, data, len, manger_send_cmd);
}

int module_ask_command_send(uint32_t act_id, uint32_t cmd_id, const void *data, uint32_t len)
{
    // A module's own actions note the manager as the module asked.
    vt_action_note_ask(act_id, VT_MOD_ID_MNG);
    return send_common(VT_CMD_TYPE_ASK, 0, act_id, cmd_id, data, len, module_send_ignoring_id);
}

int module_answer_command_send(uint32_t act_id, uint32_t cmd_id, const void *data, uint32_t len)
{
    return send_common(VT_CMD_TYPE_ANSWER, 0, act_id, cmd_id, data, len, module_send_ignoring_id);
}
