#include "action/dat_src_config.h"

namespace
{
// The record table and the stored subscription table are not part of this
// build yet: nothing reads as stored and nothing can be stored.
int store_record_frq(uint32_t, uint32_t *)
{
    return -1;
}
int store_sub_frq(uint32_t, uint32_t, uint32_t, uint32_t *)
{
    return -1;
}
int store_set_sub_frq(uint32_t, uint32_t, uint32_t, uint32_t)
{
    return -1;
}

const dat_src_config_ops *g_ops = &kDatSrcConfigStore;
} // namespace

const dat_src_config_ops kDatSrcConfigStore = {store_record_frq, store_sub_frq, store_set_sub_frq};

const dat_src_config_ops &dat_src_config()
{
    return *g_ops;
}

void dat_src_config_set(const dat_src_config_ops *ops)
{
    g_ops = ops != nullptr ? ops : &kDatSrcConfigStore;
}
