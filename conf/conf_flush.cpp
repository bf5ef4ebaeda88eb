#include "conf/conf_flush.h"

#include <cstdlib>

#include "conf/conf_file.h"
#include "framework/vt_command.h"
#include "framework/vt_log.h"
#include "framework/vt_outtime.h"

namespace
{
// The flush period; MNG_CONF_FLUSH_TICKS (1 to 30) shortens it for a sandbox
// whose tests wait for each save.
uint32_t flush_ticks()
{
    static const uint32_t ticks = [] {
        const char *env = std::getenv("MNG_CONF_FLUSH_TICKS");
        long v = env != nullptr ? std::strtol(env, nullptr, 10) : 0;
        return v >= 1 && v <= static_cast<long>(CONF_FLUSH_TICKS) ? static_cast<uint32_t>(v)
                                                                  : uint32_t{CONF_FLUSH_TICKS};
    }();
    return ticks;
}
} // namespace

int mng_update_configure_file_action()
{
    vt_action *act = nullptr;
    if (vt_action_start(MNG_ACTION_TYPE__UPDATE_CONFIGURE_FILE, 0, VT_ACT_ID_NONE, flush_ticks(), &act) != 0) {
        VT_LOG(VT_LOG_ERROR, "start update configure file action failure\n");
        return -1;
    }
    VT_LOG(VT_LOG_INFO, "mng_update_configure_file_action start ... \n");
    return 0;
}

int mng_action__update_configure_file__outtime(vt_action *act, uint32_t entry)
{
    // The action never completes: it lives for the life of the process.
    vt_chang_one_outtime_action(entry, flush_ticks(), &act->act_id);
    conf_flush_if_dirty();
    return 0;
}
