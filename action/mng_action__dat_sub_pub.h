// Data source manager: one data source per data id with the ordered list of
// its requesters (module, port or stream, frequency), the producer each source
// belongs to, and the register / unregister operations that keep the
// producers running at the rate their requesters need.
#pragma once
#include <cstdint>

#include "action/dat_src_types.h"
#include "framework/vt_common.h"

// One requester of one data id (32 bytes, all u32). The list links are pool
// slot numbers plus one (0: none), so the record has the same size everywhere.
struct DAT_REQ_STRUCT {
    uint32_t m_major_id; // requesting module 1..6
    uint32_t m_minor_id; // port, record stream or other requester of that module, below 100
    uint32_t m_dat_id;
    stDatConfig m_dat_config;
    uint32_t m_cnt; // divisor: due when sequence mod m_cnt is 0 (0: never due)
    uint32_t prev;
    uint32_t next;
};
static_assert(sizeof(DAT_REQ_STRUCT) == 32, "requester record is 32 bytes");

using set_dat_frq_fn = int (*)(uint32_t uModId, uint32_t uDatId, uint32_t frq);

struct DAT_SRC_STRUCT {
    uint32_t m_mod_id;  // owning module (0: none)
    uint32_t m_cur_frq; // current source frequency
    set_dat_frq_fn set_dat_frq;
    uint32_t head; // first requester (slot + 1; 0: none)
};

enum : uint32_t {
    DAT_REQ_POOL_NUM = 300,
};

extern mem_pool *s_requst_node_pool;

// Start-up: pool, board profile, owners, fixed subscriptions, the publish
// action, and the direct `blh` request. 0 / -1; 0 at once when already done.
int dat_src_manger_init();
// Registers the action types of the publish path (126) and of the base
// position command (137). Called once with the other registrations.
int dat_src_register_tables();
// The id of the long-lived publish action (VT_ACT_ID_NONE before start-up).
uint32_t dat_src_publish_action_id();

int reg_dat_requester(uint32_t uDatId, uint32_t uMajorId, uint32_t uMinorId, stDatConfig stDatCfg);
int unreg_dat_requester(uint32_t uDatId, uint32_t uMajorId, uint32_t uMinorId);
// Unregisters (major, minor) from every differential format (data ids 2..10).
int unreg_diff_dat_requester(uint32_t uMajorId, uint32_t uMinorId);
// Removes every requester of `major` (minors 1..36) at frequency `frq`, and
// switches the matching stored device-port subscriptions off.
int unreg_dat_with_frq_requester(uint32_t uDatId, uint32_t uMajorId, uint32_t frq);
// Dual-rate board: adapts the `raw` rate to a `raw` registration.
int reg_dat_requester_check_maxsrcfrq(uint32_t uDatId, uint32_t uMajorId, uint32_t uMinorId, uint32_t frq,
                                      uint32_t param);

// Subscription commands to the producers, carrying the publish action's id.
// Each goes to its own module (gnss, dsm, misc) whatever the module argument
// holds; `raw` and `raw2` are never switched off. A send failure is logged; 0.
int set_gnss_dat_frq(uint32_t uModId, uint32_t uDatId, uint32_t frq);
int set_dsm_dat_frq(uint32_t uModId, uint32_t uDatId, uint32_t frq);
int set_misc_dat_frq(uint32_t uModId, uint32_t uDatId, uint32_t frq);
// Low-rate output of a data id (gnss command 39, no action).
int set_gnss_low_frq_dat_frq(uint32_t uDatId, uint32_t frq);

// The data source of an id, or nullptr.
DAT_SRC_STRUCT *dat_src_get(uint32_t uDatId);
// List primitives.
DAT_REQ_STRUCT *find_requester(DAT_SRC_STRUCT *pstDatSrc, uint32_t uMajorId, uint32_t uMinorId);
int insert_requester(DAT_SRC_STRUCT *pstDatSrc, DAT_REQ_STRUCT *pstDatReq);
int delete_requester(DAT_SRC_STRUCT *pstDatSrc, DAT_REQ_STRUCT *pstDatReq);
// Walk: the first record and the one after `rec` (nullptr at the end).
DAT_REQ_STRUCT *dat_src_first(const DAT_SRC_STRUCT *pstDatSrc);
DAT_REQ_STRUCT *dat_src_next(const DAT_REQ_STRUCT *pstDatReq);
// Logs every requester of a source.
int dump_requester(DAT_SRC_STRUCT *pstDatSrc);

// Everything back to before start-up (tests).
void dat_src_manger_reset();
