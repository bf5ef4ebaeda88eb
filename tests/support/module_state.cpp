/*
 * Puts every piece of framework state a module builds back to its fresh-process form by calling
 * each subsystem's reset, detach, close or clear in turn. The log observer, ring and collector are
 * released before the endpoints, shared data area and tables they could report on.
 */
#include "tests/support/module_state.h"

#include "action/work_mode_pending.h"
#include "cmd_parsers/req_engine.h"
#include "conf/conf_file.h"
#include "framework/log_mng.h"
#include "framework/vt_action.h"
#include "framework/vt_clock.h"
#include "framework/vt_eps.h"
#include "framework/vt_log.h"
#include "framework/vt_module.h"
#include "framework/vt_module_ctx.h"
#include "framework/vt_outtime.h"
#include "framework/vt_parser.h"
#include "framework/vt_share_data.h"

void module_state_reset()
{
    // The context first: without it no log line attaches a ring.
    vt_module_ctx_reset();
    vt_log_set_observer(nullptr);
    vt_log_detach_ring();
    log_mng_close();
    vt_eps_detach_all();
    share_data_area_detach();
    vt_cmd_parser_reset();
    vt_action_reset();
    vt_outtime_reset();
    vt_module_tasks_reset();
    vt_clock_set_source(nullptr);
    req_engine_reset();
    conf_free_config();
    conf_set_config_path(nullptr);
    work_mode_pending_reset();
}
