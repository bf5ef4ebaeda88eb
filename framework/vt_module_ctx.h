// The module context: the five numbers a process's framework is built from.
#pragma once
#include <cstdint>

struct vt_module_ctx {
    uint32_t uModId;
    uint32_t uLastTimeNum; // timeout wheel slots
    uint32_t uOutTimeNum;  // timeout entries
    uint32_t action_num;   // action records
    uint32_t uCmdBufSize;  // requested build buffer size
};
static_assert(sizeof(vt_module_ctx) == 20, "context record is five u32");

// Copies the built-in defaults with uModId set; -1 for an invalid id.
int init_module_contex(uint32_t uModId);

// Copies the context out; -1 for a null pointer or no context yet.
int get_module_contex(vt_module_ctx *pModCtx);

// The current module id / name; -1 / nullptr while no context is set.
int vt_ctx_module_id(uint32_t *id);
const char *vt_ctx_module_name();

// Forget the context (tests only).
void vt_module_ctx_reset();
