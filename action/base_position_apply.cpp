/*
 * Turns a requested base position into the command for the GNSS board. Once the board answers, it
 * stores the position and starts or stops the automatic averaging. A position the board found by
 * itself is stored directly.
 */
#include "action/base_position_apply.h"

#include "action/base_position_avg.h"
#include "conf/conf_accessors.h"
#include "framework/vt_log.h"

void base_position_command(const conf_base_position &req, conf_base_position *cmd)
{
    *cmd = req;
    if (req.base_mode == BASE_MODE_AUTO) {
        cmd->base_mode = BASE_MODE_AUTO_TO_GNSS;
    }
}

int base_position_applied(const conf_base_position &req, uint32_t result)
{
    // Any answer other than 1 leaves storage and averaging untouched and still returns 0.
    if (result != 1) {
        return 0;
    }
    int rc = conf_set_base_position(&req);
    if (rc != 0) {
        VT_LOG(VT_LOG_ERROR, "conf_set_base_position error \n");
    } else if (req.base_mode == BASE_MODE_FIXED && conf_set_last_position(req.b, req.l, req.h) != 0) {
        VT_LOG(VT_LOG_ERROR, "conf_set_last_position error \n");
        rc = -1;
    }
    // This runs whether or not storing succeeded; mode 3 leaves the averaging as it is.
    if (req.base_mode == BASE_MODE_AUTO) {
        auto_base_position_start(1);
    } else if (req.base_mode == BASE_MODE_NONE) {
        auto_base_position_start(0);
    }
    return rc;
}

int base_position_store_auto(const conf_base_position &pos)
{
    VT_LOG(VT_LOG_INFO, "basemode[%d] b[%f] l[%f] h[%f]\n", static_cast<int>(pos.base_mode), pos.b, pos.l, pos.h);
    if (conf_set_base_position(&pos) != 0) {
        VT_LOG(VT_LOG_ERROR, "conf_set_base_position error \n");
        return -1;
    }
    return 0;
}
