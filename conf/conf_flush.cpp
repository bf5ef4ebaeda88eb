#include "conf/conf_flush.h"

#include "conf/conf_file.h"
#include "framework/vt_command.h"
#include "framework/vt_log.h"
#include "framework/vt_outtime.h"

int mng_update_configure_file_action()
{
    vt_action *act = nullptr;
    if (vt_action_start(MNG_ACTION_TYPE__UPDATE_CONFIGURE_FILE, 0, VT_ACT_ID_NONE, CONF_FLUSH_TICKS, &act) != 0) {
        VT_LOG(VT_LOG_ERROR, "start update configure file action failure\n");
        return -1;
    }
    VT_LOG(VT_LOG_INFO, "mng_update_configure_file_action start ... \n");
    return 0;
}

int mng_action__update_configure_file__outtime(vt_action *act, uint32_t entry)
{
    // The action never completes: it lives for the life of the process.
    vt_chang_one_outtime_action(entry, CONF_FLUSH_TICKS, &act->act_id);
    conf_flush_if_dirty();
    return 0;
}
