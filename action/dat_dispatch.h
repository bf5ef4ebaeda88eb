// Publishing: every sample a producer sends on the publish action is handed to
// the manager's own consumers and dispatched to the requesters that are due,
// one packet per requesting module with a due flag per port or stream.
#pragma once
#include <cstdint>

#include "action/dat_src_types.h"
#include "framework/vt_action.h"

// Answer handler of the publish action (type 126). The action stays allocated.
int mng_action__publish_dat__answer(const uint8_t *pkg, vt_action *act);

// Steps after the action checks: fixed forwards, the manager's own consumers,
// then the dispatch (everything but `vtppp`). Always 0.
int dat_publish_sample(const dat_sample *sample);

// One packet per module with due requesters of this sample.
int dispatch_dat(uint32_t uDatId, const dat_sample *sample);

// Builds and sends one module packet with the module's current due flags.
int pub_dat_mod(uint32_t uModId, uint32_t uDatId, const dat_sample *sample);

// Correction data from misc, for one module id 1..6 of the caller's loop.
int pub_dat_mod_from_misc(uint32_t uModId, uint32_t uDatId, const dat_sample *sample);

// The whole correction path for one block from misc: a sample with the data
// id, the length word, up to 6144 payload bytes and sequence 1, passed to
// pub_dat_mod_from_misc for module ids 1..6; stops at the first failure.
int dat_publish_from_misc(uint32_t uDatId, const uint8_t *payload, uint32_t len);

// Dispatch marks and the one-shot diagnostics back to their start (tests).
void dat_dispatch_reset();
