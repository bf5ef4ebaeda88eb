/*
 * Stores the data-link mode, then starts the radio for mode 1 or the network link for mode 3; a
 * failed start is only logged and 0 is still returned.
 */
#include "action/datalink_mode.h"

#include "action/init_steps.h"
#include "conf/conf_accessors.h"
#include "framework/vt_log.h"

int mng_set_datalink_mode(uint32_t mode)
{
    if (conf_set_link_mode(mode) != 0) {
        VT_LOG(VT_LOG_ERROR, "conf_set_link_mode( %d ) failure\n", static_cast<int>(mode));
        return -1;
    }
    if (mode == 1 && mng_init__radio() != 0) {
        VT_LOG(VT_LOG_ERROR, "mng_init__radio() failure \n");
    }
    if (mode == 3 && mng_init__netlink() != 0) {
        VT_LOG(VT_LOG_ERROR, "mng_init__netlink() failure \n");
    }
    return 0;
}
