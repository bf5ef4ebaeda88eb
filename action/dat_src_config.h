// What the data source manager reads from and writes to the stored
// configuration: the data frequency of a record stream and the stored
// subscriptions of the device ports. One small table of functions, so the
// registry does not depend on how they are stored and tests can hold them in
// memory.
#pragma once
#include <cstdint>

struct dat_src_config_ops {
    // Data frequency code of record stream 1..8; -1 when none is stored.
    int (*record_frq)(uint32_t stream, uint32_t *frq);
    // Frequency code of a stored subscription; -1 when none is stored.
    int (*sub_frq)(uint32_t mod_id, uint32_t sub_mod_id, uint32_t dat_id, uint32_t *frq);
    // Stores a subscription's frequency code.
    int (*set_sub_frq)(uint32_t mod_id, uint32_t sub_mod_id, uint32_t dat_id, uint32_t frq);
};

// The store's own functions.
extern const dat_src_config_ops kDatSrcConfigStore;

// The functions in use (the store's unless replaced).
const dat_src_config_ops &dat_src_config();
// Replace them; nullptr restores the store's.
void dat_src_config_set(const dat_src_config_ops *ops);
