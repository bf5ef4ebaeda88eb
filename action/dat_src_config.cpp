/*
 * Routes reads and writes of stored record and subscription settings through a replaceable table
 * of functions, by default the configuration store.
 */
#include "action/dat_src_config.h"

#include "conf/conf_record.h"
#include "conf/conf_subpub.h"

namespace
{
int store_record_frq(uint32_t stream, uint32_t *frq)
{
    conf_record_stream s{};
    if (frq == nullptr || conf_get_record_para(stream, &s) != 0) {
        return -1;
    }
    *frq = s.dataFrequence;
    return 0;
}

const dat_src_config_ops *g_ops = &kDatSrcConfigStore;
} // namespace

const dat_src_config_ops kDatSrcConfigStore = {store_record_frq, conf_get_sub_info, conf_set_sub_info};

const dat_src_config_ops &dat_src_config()
{
    return *g_ops;
}

void dat_src_config_set(const dat_src_config_ops *ops)
{
    // Passing null restores the store-backed default.
    g_ops = ops != nullptr ? ops : &kDatSrcConfigStore;
}
