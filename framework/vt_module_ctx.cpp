/*
 * Keeps one process-wide module context built from fixed defaults plus a module id; the getters
 * copy it out or read its id or name only after init_module_contex has marked it valid, and
 * vt_module_ctx_reset clears that mark before restoring the defaults.
 */
#include "framework/vt_module_ctx.h"

#include <atomic>

#include "framework/vt_log.h"
#include "framework/vt_module_ids.h"

namespace
{
// Fields in struct order: module id 0, 300 wheel slots, 300 timeout entries, 350 action records
// and a 6144-byte build buffer.
constexpr vt_module_ctx kDefaultCtx = {0, 300, 300, 350, 6144};
vt_module_ctx g_ctx = kDefaultCtx;
std::atomic<bool> g_valid{false};
} // namespace

int init_module_contex(uint32_t uModId)
{
    if (!vt_mod_id_valid(uModId)) {
        VT_LOG(VT_LOG_ERROR, "parameter:uModId(%d) error\n", static_cast<int>(uModId));
        return -1;
    }
    g_ctx = kDefaultCtx;
    g_ctx.uModId = uModId;
    g_valid.store(true, std::memory_order_release);
    return 0;
}

int get_module_contex(vt_module_ctx *pModCtx)
{
    if (pModCtx == nullptr) {
        VT_LOG(VT_LOG_ERROR, "parameter: pModCtx(%p) error\n", static_cast<void *>(pModCtx));
        return -1;
    }
    if (!g_valid.load(std::memory_order_acquire)) {
        return -1;
    }
    *pModCtx = g_ctx;
    return 0;
}

int vt_ctx_module_id(uint32_t *id)
{
    if (id == nullptr || !g_valid.load(std::memory_order_acquire)) {
        return -1;
    }
    *id = g_ctx.uModId;
    return 0;
}

const char *vt_ctx_module_name()
{
    if (!g_valid.load(std::memory_order_acquire)) {
        return nullptr;
    }
    return s_app_names[g_ctx.uModId].name;
}

void vt_module_ctx_reset()
{
    g_valid.store(false, std::memory_order_release);
    g_ctx = kDefaultCtx;
}
