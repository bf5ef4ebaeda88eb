/*
 * Saves the configuration, notes the reboot in the user log when that log is open, and returns the
 * result of the shell reboot command.
 */
#include "action/system_reboot.h"

#include "conf/conf_file.h"
#include "framework/vt_log.h"
#include "framework/zlog.h"
#include "sys/sys_cmd.h"

int mng_system_reboot()
{
    VT_LOG(VT_LOG_INFO, "system going down...\n");
    save_configure_to_disk();
    if (g_userlog != nullptr) {
        zlog_info(g_userlog, "System reboot");
    }
    return sys_cmd_shell("reboot");
}
