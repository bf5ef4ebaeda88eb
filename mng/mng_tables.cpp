// Registration of the manager's command parsers and action types.
#include <iterator>

#include "action/mng_action__dat_sub_pub.h"
#include "action/mng_action__ftp_push.h"
#include "action/mng_notify.h"
#include "cmd_parsers/req_tables.h"
#include "conf/conf_file.h"
#include "conf/conf_flush.h"
#include "framework/vt_action.h"
#include "framework/vt_module_ids.h"
#include "framework/vt_parser.h"
#include "mng/mng_init.h"

namespace
{
const req_table *const kFamilyTables[] = {&kCgiTable, &kDevTable};
} // namespace

void mng_register_tables()
{
    req_engine_register(kFamilyTables, std::size(kFamilyTables));
    // Long-lived actions of the subsystems.
    register_action_type(VT_MOD_ID_MNG, MNG_ACTION_TYPE__UPDATE_CONFIGURE_FILE, nullptr,
                         mng_action__update_configure_file__outtime);
    dat_src_register_tables();
    mng_notify_register_action_types();
    // The recorder's reports.
    register_cmd_parser(VT_MOD_ID_MNG, FILE_TO_MNG_CMD_ID__SET_FTP_PUSH_FILE,
                        file_to_mng_cmd__set_ftp_push_file__parser);
}
