#include "mng/mng_init.h"
#include "mng/mng_diag.h"

#include <cstdio>
#include <cstdlib>

#include "action/cgi_config_file.h"
#include "conf/conf_accessors.h"
#include "conf/conf_file.h"
#include "framework/log_mng.h"
#include "framework/vt_log.h"
#include "framework/vt_module.h"
#include "framework/vt_shm.h"
#include "framework/zlog.h"

#define MNG_ZLOG_CONF "/data/app/conf/zlog.conf"

int log_mng_init()
{
    uint32_t level = 0, console = 0;
    if (conf_get_log_level(&level) != 0 || conf_get_log_to_console(&console) != 0) {
        fprintf(stderr, "log_mng_init : conf_get_log_level failure \n");
        return -1;
    }
    return log_mng_open(level, console, conf_get_log_file());
}

int mng_init()
{
    VT_LOG(VT_LOG_INFO, "do manage initialize\n");
    if (init_config() != 0) {
        VT_LOG(VT_LOG_ERROR, "mng init_config failure\n");
        exit(1);
    }
    // The rings attached so far, and every one from now on, belong to the
    // configured group (mode 0660): a peer running as another user joins it.
    gid_t ring_group = 0;
    if (conf_get_group("IpcGroup", &ring_group) == 0) {
        vt_shm_set_group(ring_group);
    }
    if (log_mng_init() != 0) {
        VT_LOG(VT_LOG_ERROR, "mng  log_mng_init failure\n");
        exit(1);
    }
    if (zlog_init(MNG_ZLOG_CONF) != 0) {
        VT_LOG(VT_LOG_ERROR, "zlog err \n");
        return -1;
    }
    g_userlog = zlog_get_category("userlog");
    if (g_userlog == nullptr) {
        VT_LOG(VT_LOG_ERROR, "zlog_get_category err \n");
        return -1;
    }
    if (mng_register_tables() != 0) {
        // A table fault is a build fault: refuse to run rather than serve a wrong table.
        VT_LOG(VT_LOG_ERROR, "mng_register_tables failure: the manager does not start\n");
        exit(1);
    }
    if (mng_diag_init() != 0) {
        VT_LOG(VT_LOG_ERROR, "mng_diag_init failure\n");
    }
    if (vt_register_module_task(log_mng_task) != 0) {
        VT_LOG(VT_LOG_ERROR, "vt_register_module_task( log_mng_task ) failure\n");
        return -1;
    }
    if (vt_register_module_task(cgi_export_expiry_task) != 0) {
        VT_LOG(VT_LOG_ERROR, "vt_register_module_task( cgi_export_expiry_task ) failure\n");
        return -1;
    }
    return mng_start_complete();
}
