// mng: the manager process, module 0 of the receiver.
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "conf/conf_file.h"
#include "framework/vt_action.h"
#include "framework/vt_log.h"
#include "framework/vt_module.h"
#include "framework/vt_share_data.h"
#include "mng/mng_init.h"
#include "mng/mng_life.h"
#include "sys/sys_hw_desc.h"

namespace
{
// Only reached from an option other than -c, including the '?' getopt returns for an unknown one;
// exits with status 1.
[[noreturn]] void usage()
{
    fprintf(stderr, "mng -c configure.cfg\n");
    exit(1);
}
} // namespace

int main(int argc, char **argv)
{
    VT_LOG(VT_LOG_INFO, "start mng [ version: %s date: %s ]...\n", MNG_VERSION, MNG_BUILD_DATE);
    hw_desc_load();
    hw_desc_print();
    fflush(nullptr);

    // Reset first, so a run without -c keeps the default path; with several -c options the last
    // one wins.
    conf_set_config_path(nullptr);
    int opt = 0;
    while ((opt = getopt(argc, argv, "c:")) != -1) {
        if (opt != 'c') {
            usage();
        }
        conf_set_config_path(optarg);
    }

    share_data_area_init();
    // The life number is fixed before module_init and mng_init, so each action id handed out in
    // this run carries it.
    vt_action_set_life(mng_life_next());
    VT_LOG(VT_LOG_INFO, "action ids of this run carry life %u\n", vt_action_life());
    if (module_init(0, MNG_CMD_PARSER_NUM, MNG_ACTION_TYPE_NUM, VT_MNG_ACTION_SIZE) != 0) {
        VT_LOG(VT_LOG_ERROR, "module_init error\n");
        exit(-1);
    }
    mng_init();
    // module_run is the main loop, so nothing follows it in main.
    module_run();
}
