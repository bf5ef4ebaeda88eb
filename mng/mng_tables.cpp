// Registration of the manager's command parsers and action types.
#include <iterator>

#include "action/init_action.h"
#include "action/mng_action__atmospherium.h"
#include "action/mng_action__dat_sub_pub.h"
#include "action/mng_action__ftp_push.h"
#include "action/mng_notify.h"
#include "action/panel_action_types.h"
#include "action/work_mode.h"
#include "action/work_mode_pending.h"
#include "cmd_parsers/req_tables.h"
#include "conf/conf_file.h"
#include "conf/conf_flush.h"
#include "framework/vt_action.h"
#include "framework/vt_log.h"
#include "framework/vt_module_ids.h"
#include "framework/vt_parser.h"
#include "mng/mng_init.h"
#include "table/table_actions.h"

// Registers the manager's action types and then the family tables. The || chain stops at the first
// registration that returns non-zero, so the types after it stay unregistered and the family
// tables are not registered. Any failure in the chain reaches the same log line.
int mng_register_tables()
{
    // The long-lived actions first, so that a family row can never take their types.
    if (register_action_type(VT_MOD_ID_MNG, MNG_ACTION_TYPE__UPDATE_CONFIGURE_FILE, nullptr,
                             mng_action__update_configure_file__outtime) != 0 ||
        dat_src_register_tables() != 0 || mng_notify_register_action_types() != 0 ||
        atmospherium_register_action_types() != 0 || init_register_action_types() != 0 ||
        table_register_action_types() != 0 || work_mode_register_action_type() != 0 ||
        work_mode_pending_register_action_type() != 0 || panel_register_action_types() != 0) {
        VT_LOG(VT_LOG_ERROR, "action types of the manager: a type is registered twice\n");
        return -1;
    }
    // Reached only when every action type registered; the engine's result becomes the function's
    // result and is not logged here.
    return req_engine_register(kMngFamilyTables, kMngFamilyTableCount);
}
