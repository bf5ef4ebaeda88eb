/*
 * Keeps, for each data id, a list of requesters (module, minor id, wanted frequency) and tells the
 * producing module which rate to run. Requester records sit in a fixed-size memory pool and link
 * to each other by 1-based slot numbers, with 0 meaning none; rec_at and link_of convert between
 * slot numbers and pointers. reg_dat_requester validates the request, adjusts the frequency,
 * inserts or updates the record, then pushes the source rate through that source's set_dat_frq
 * callback. unreg_dat_requester drops the record and switches the source off once its list is
 * empty. dat_src_manger_init must run first: it creates the publish action whose id every
 * subscription carries, builds the pool and binds data ids to producers; dat_src_manger_reset
 * undoes it.
 */
#include "action/mng_action__dat_sub_pub.h"

#include <cstdio>
#include <cstring>

#include "action/base_position_avg.h"
#include "action/dat_dispatch.h"
#include "action/dat_frq_table.h"
#include "action/dat_src_config.h"
#include "framework/vt_action.h"
#include "framework/vt_command.h"
#include "framework/vt_log.h"
#include "framework/vt_module_ids.h"
#include "sys/sys_hw_desc.h"

// A non-null pool also marks initialisation as done: dat_src_manger_init returns at once while it
// is set.
mem_pool *s_requst_node_pool = nullptr;

namespace
{
// Indexed by data id. Zeroing on init and reset makes every head 0 (empty) and leaves ids outside
// kOwners with a null set_dat_frq.
DAT_SRC_STRUCT s_dat_src[DAT_ID_MAX];
uint32_t s_pub_act_id = VT_ACT_ID_NONE;

// ---- owners

struct owner_row {
    uint32_t first;
    uint32_t last;
    uint32_t mod;
    set_dat_frq_fn fn;
};
// Inclusive id ranges. An id in none of them keeps a null callback, so reg_dat_requester fails for
// it at the callback check.
const owner_row kOwners[] = {
    {2, 19, VT_MOD_ID_GNSS, set_gnss_dat_frq},
    {21, 46, VT_MOD_ID_GNSS, set_gnss_dat_frq},
    {48, 49, VT_MOD_ID_GNSS, set_gnss_dat_frq},
    {55, 55, VT_MOD_ID_GNSS, set_gnss_dat_frq},
    {59, 64, VT_MOD_ID_GNSS, set_gnss_dat_frq},
    {DAT_ID_RTK, DAT_ID_RTK, VT_MOD_ID_DSM, set_dsm_dat_frq},
    {DAT_ID_WIFI, DAT_ID_BT, VT_MOD_ID_DSM, set_dsm_dat_frq},
    {DAT_ID_RADIO, DAT_ID_GSM, VT_MOD_ID_MISC, set_misc_dat_frq},
};

// Requests made at start-up: the producers of these run whenever they have data.
struct fixed_sub {
    uint32_t dat_id;
    uint32_t mod;
    set_dat_frq_fn fn;
};
// These producers are set to DAT_FRQ_AUTO at init, whether or not anything has requested them.
const fixed_sub kFixedSubs[] = {
    {DAT_ID_RTK, VT_MOD_ID_DSM, set_dsm_dat_frq},     {DAT_ID_WIFI, VT_MOD_ID_DSM, set_dsm_dat_frq},
    {DAT_ID_BT, VT_MOD_ID_DSM, set_dsm_dat_frq},      {DAT_ID_GSM, VT_MOD_ID_MISC, set_misc_dat_frq},
    {DAT_ID_RADIO, VT_MOD_ID_MISC, set_misc_dat_frq},
};

// ---- pool slots <-> records

DAT_REQ_STRUCT *rec_at(uint32_t link)
{
    mem_pool *p = s_requst_node_pool;
    if (link == 0 || p == nullptr || link > p->num) {
        return nullptr;
    }
    // Each slot is `stride` bytes and its record starts 4 bytes in; link 1 is the first slot. With
    // a stride of 48, link 3 maps to first + 96 + 4.
    return reinterpret_cast<DAT_REQ_STRUCT *>(p->first + static_cast<size_t>(link - 1) * p->stride + 4);
}

uint32_t link_of(const DAT_REQ_STRUCT *rec)
{
    mem_pool *p = s_requst_node_pool;
    // The inverse of rec_at. It is meaningful only for a pointer inside the pool, which is why
    // insert and delete check rec_in_pool first.
    auto off = static_cast<size_t>(reinterpret_cast<const uint8_t *>(rec) - p->first - 4);
    return static_cast<uint32_t>(off / p->stride) + 1;
}

bool rec_in_pool(const DAT_REQ_STRUCT *rec)
{
    mem_pool *p = s_requst_node_pool;
    if (p == nullptr || rec == nullptr) {
        return false;
    }
    auto *a = reinterpret_cast<const uint8_t *>(rec);
    if (a < p->first + 4 || a >= p->first + p->total_size) {
        return false;
    }
    // Rejects addresses inside a slot that are not the start of a record.
    return static_cast<size_t>(a - p->first - 4) % p->stride == 0;
}

uint32_t board0_type()
{
    const hw_gnss_board *b = hw_desc_get_gnss_board(0);
    return b != nullptr ? b->board_type : 0;
}

int send_sub(uint32_t mod, uint32_t cmd, uint32_t act_id, uint32_t dat_id, uint32_t frq)
{
    dat_sub_cmd c = {dat_id, frq, 0};
    return manager_ask_command_send(mod, act_id, cmd, &c, sizeof(c));
}

// Removes and frees a record.
int drop_requester(DAT_SRC_STRUCT *src, DAT_REQ_STRUCT *rec)
{
    // delete_requester's result is not checked; the record is freed either way.
    delete_requester(src, rec);
    if (mem_pool_free(s_requst_node_pool, rec) != 0) {
        VT_LOG(VT_LOG_ERROR, "mem_pool_free(%p) failure\n", static_cast<void *>(rec));
        return -1;
    }
    return 0;
}

// Removes the records of `major` with minor 1..max_minor at frequency `frq`.
int drop_matching(DAT_SRC_STRUCT *src, uint32_t major, uint32_t max_minor, uint32_t frq)
{
    int rc = 0;
    DAT_REQ_STRUCT *cur = dat_src_first(src);
    while (cur != nullptr) {
        // The successor is read before `cur` may be freed.
        DAT_REQ_STRUCT *next = dat_src_next(cur);
        if (cur->m_major_id == major && cur->m_minor_id >= 1 && cur->m_minor_id <= max_minor &&
            cur->m_dat_config.frq == frq && drop_requester(src, cur) != 0) {
            rc = -1;
        }
        cur = next;
    }
    return rc;
}

void switch_off_if_empty(DAT_SRC_STRUCT *src, uint32_t dat_id)
{
    // The source is switched off only when no requester remains.
    if (src->head == 0 && src->set_dat_frq != nullptr) {
        src->set_dat_frq(src->m_mod_id, dat_id, DAT_FRQ_OFF);
    }
}

// After a change of the `raw` row: every `raw` requester takes its divisor
// from the new row, and the source runs at the row's rate.
void raw_row_changed()
{
    DAT_SRC_STRUCT *src = &s_dat_src[DAT_ID_RAW];
    for (DAT_REQ_STRUCT *r = dat_src_first(src); r != nullptr; r = dat_src_next(r)) {
        // Every raw requester's divisor is recomputed from the new row.
        r->m_cnt = dat_frq_divisor(DAT_ID_RAW, r->m_dat_config.frq);
    }
    src->m_cur_frq = dat_frq_source(DAT_ID_RAW);
}
} // namespace

// ---------------------------------------------------------------- list primitives

DAT_SRC_STRUCT *dat_src_get(uint32_t uDatId)
{
    return uDatId < DAT_ID_MAX ? &s_dat_src[uDatId] : nullptr;
}

DAT_REQ_STRUCT *dat_src_first(const DAT_SRC_STRUCT *pstDatSrc)
{
    return pstDatSrc != nullptr ? rec_at(pstDatSrc->head) : nullptr;
}

DAT_REQ_STRUCT *dat_src_next(const DAT_REQ_STRUCT *pstDatReq)
{
    return pstDatReq != nullptr ? rec_at(pstDatReq->next) : nullptr;
}

DAT_REQ_STRUCT *find_requester(DAT_SRC_STRUCT *pstDatSrc, uint32_t uMajorId, uint32_t uMinorId)
{
    if (pstDatSrc == nullptr) {
        VT_LOG(VT_LOG_ERROR, "Parameter: pstDatSrc(%p) pstDatReq(%p)", static_cast<void *>(pstDatSrc), nullptr);
        return nullptr;
    }
    for (DAT_REQ_STRUCT *r = dat_src_first(pstDatSrc); r != nullptr; r = dat_src_next(r)) {
        if (r->m_major_id == uMajorId && r->m_minor_id == uMinorId) {
            return r;
        }
    }
    return nullptr;
}

// Ascending module id: after the last record with a smaller one; before a head
// with a larger one; right after a head with the same one.
int insert_requester(DAT_SRC_STRUCT *pstDatSrc, DAT_REQ_STRUCT *pstDatReq)
{
    if (pstDatSrc == nullptr || !rec_in_pool(pstDatReq)) {
        VT_LOG(VT_LOG_ERROR, "Parameter: pstDatSrc(%p) pstDatReq(%p)", static_cast<void *>(pstDatSrc),
               static_cast<void *>(pstDatReq));
        return -1;
    }
    uint32_t link = link_of(pstDatReq);
    DAT_REQ_STRUCT *head = rec_at(pstDatSrc->head);
    if (head == nullptr) {
        pstDatReq->prev = 0;
        pstDatReq->next = 0;
        pstDatSrc->head = link;
        return 0;
    }
    if (head->m_major_id > pstDatReq->m_major_id) {
        pstDatReq->prev = 0;
        pstDatReq->next = pstDatSrc->head;
        head->prev = link;
        pstDatSrc->head = link;
        return 0;
    }
    DAT_REQ_STRUCT *after = head;
    // The walk runs only when the head's module is smaller. It stops at the last record with a
    // smaller module. For modules [2,4,4], inserting 3 or 4 goes after the 2 and ahead of the
    // existing 4s; inserting 2 goes right after the head; inserting 1 becomes the new head.
    if (head->m_major_id < pstDatReq->m_major_id) {
        for (DAT_REQ_STRUCT *n = dat_src_next(after); n != nullptr && n->m_major_id < pstDatReq->m_major_id;
             n = dat_src_next(after)) {
            after = n;
        }
    }
    pstDatReq->prev = link_of(after);
    pstDatReq->next = after->next;
    if (DAT_REQ_STRUCT *n = rec_at(after->next)) {
        n->prev = link;
    }
    after->next = link;
    return 0;
}

int delete_requester(DAT_SRC_STRUCT *pstDatSrc, DAT_REQ_STRUCT *pstDatReq)
{
    if (pstDatSrc == nullptr || !rec_in_pool(pstDatReq)) {
        VT_LOG(VT_LOG_ERROR, "Parameter: pstDatReq(%p)", static_cast<void *>(pstDatReq));
        return -1;
    }
    DAT_REQ_STRUCT *prev = rec_at(pstDatReq->prev);
    DAT_REQ_STRUCT *next = rec_at(pstDatReq->next);
    if (prev != nullptr) {
        prev->next = pstDatReq->next;
    } else if (pstDatSrc->head == link_of(pstDatReq)) {
        pstDatSrc->head = pstDatReq->next;
    }
    if (next != nullptr) {
        next->prev = pstDatReq->prev;
    }
    pstDatReq->prev = 0;
    pstDatReq->next = 0;
    return 0;
}

int dump_requester(DAT_SRC_STRUCT *pstDatSrc)
{
    if (pstDatSrc == nullptr) {
        VT_LOG(VT_LOG_ERROR, "Parameter: pstDatSrc(%p) pstDatReq(%p)", static_cast<void *>(pstDatSrc), nullptr);
        return -1;
    }
    constexpr size_t kDumpSize = 1u << 20;
    // The 1 MiB buffer is static to keep it off the stack, and it is shared by every call.
    static char buf[kDumpSize];
    size_t pos = 0;
    buf[0] = '\0';
    for (DAT_REQ_STRUCT *r = dat_src_first(pstDatSrc); r != nullptr; r = dat_src_next(r)) {
        int n =
            snprintf(buf + pos, kDumpSize - pos,
                     "\n\tm_major_id(%d)  m_minor_id(%d) m_dat_id(%d) m_dat_config.frq(%d) m_cnt( %d )",
                     static_cast<int>(r->m_major_id), static_cast<int>(r->m_minor_id), static_cast<int>(r->m_dat_id),
                     static_cast<int>(r->m_dat_config.frq), static_cast<int>(r->m_cnt));
        // When the text would not fit, the dump stops and logs what was already written.
        if (n < 0 || static_cast<size_t>(n) >= kDumpSize - pos) {
            buf[pos] = '\0';
            VT_LOG(VT_LOG_ERROR, "overflow\n");
            break;
        }
        pos += static_cast<size_t>(n);
    }
    // Composed here from numbers only: its line breaks are its layout.
    vt_log_composed(VT_LOG_INFO, "%s %d : %s\n", __func__, __LINE__, buf);
    return 0;
}

// ---------------------------------------------------------------- producers

int set_gnss_dat_frq(uint32_t, uint32_t uDatId, uint32_t frq)
{
    // The board keeps producing raw observations whatever the requesters do.
    if ((uDatId == DAT_ID_RAW || uDatId == DAT_ID_RAW2) && frq == DAT_FRQ_OFF) {
        return 0;
    }
    // Send failures are only logged and 0 is returned, so registration never fails on a send.
    if (send_sub(VT_MOD_ID_GNSS, MNG_TO_GNSS_CMD_ID__SUB_DAT, s_pub_act_id, uDatId, frq) != 0) {
        VT_LOG(VT_LOG_ERROR, "mng_to_gnss_ask_command_send MNG_TO_GNSS_CMD_ID__SUB_DAT( %d, %d ) failure\n",
               static_cast<int>(uDatId), static_cast<int>(frq));
    }
    return 0;
}

int set_dsm_dat_frq(uint32_t, uint32_t uDatId, uint32_t frq)
{
    // Raw observations are never switched off here either.
    if ((uDatId == DAT_ID_RAW || uDatId == DAT_ID_RAW2) && frq == DAT_FRQ_OFF) {
        return 0;
    }
    if (send_sub(VT_MOD_ID_DSM, MNG_TO_DSM_CMD_ID__SUB_DAT, s_pub_act_id, uDatId, frq) != 0) {
        VT_LOG(VT_LOG_ERROR, "mng_to_dsm_ask_command_send MNG_TO_DSM_CMD_ID__SUB_DAT( %d, %d ) failure\n",
               static_cast<int>(uDatId), static_cast<int>(frq));
    }
    return 0;
}

int set_misc_dat_frq(uint32_t, uint32_t uDatId, uint32_t frq)
{
    if (send_sub(VT_MOD_ID_MISC, MNG_TO_MISC_CMD_ID__SUB_DAT, s_pub_act_id, uDatId, frq) != 0) {
        VT_LOG(VT_LOG_ERROR, "mng_to_misc_ask_command_send MNG_TO_MISC_CMD_ID__SUB_DAT( %d, %d ) failure\n",
               static_cast<int>(uDatId), static_cast<int>(frq));
    }
    return 0;
}

int set_gnss_low_frq_dat_frq(uint32_t uDatId, uint32_t frq)
{
    // Unlike the other producers, this uses no action id and returns -1 when the send fails.
    if (send_sub(VT_MOD_ID_GNSS, MNG_TO_GNSS_CMD_ID__SUB_LOW_FRQ_DAT, VT_ACT_ID_NONE, uDatId, frq) != 0) {
        VT_LOG(VT_LOG_ERROR, "mng_to_gnss_ask_command_send MNG_TO_GNSS_CMD_ID__SUB_LOW_FRQ_DAT failure\n");
        return -1;
    }
    return 0;
}

// ---------------------------------------------------------------- start-up

uint32_t dat_src_publish_action_id()
{
    return s_pub_act_id;
}

int dat_src_register_tables()
{
    // The publish action has no timeout handler.
    if (register_action_type(VT_MOD_ID_MNG, MNG_ACTION_TYPE__PUBLISH_DAT, mng_action__publish_dat__answer, nullptr) !=
            0 ||
        register_action_type(VT_MOD_ID_MNG, MNG_ACTION_TYPE__SET_BASE_POSITION, mng_action__set_base_position__answer,
                             mng_action__set_base_position__outtime) != 0) {
        return -1;
    }
    return 0;
}

int dat_src_manger_init()
{
    if (s_requst_node_pool != nullptr) {
        return 0;
    }
    // The publish action comes first: every subscription command carries its id.
    vt_action *act = nullptr;
    if (vt_action_allocate(&act) != 0) {
        VT_LOG(VT_LOG_ERROR, "get_bt_info : action_allocate > err\n");
        return -1;
    }
    // If the pool cannot be built, the action is freed, leaving no partial state behind.
    if (mem_pool_init(&s_requst_node_pool, DAT_REQ_POOL_NUM, sizeof(DAT_REQ_STRUCT)) != 0) {
        VT_LOG(VT_LOG_ERROR, "mem_pool_init for data source manager failure\n");
        s_requst_node_pool = nullptr;
        vt_action_free(act);
        return -1;
    }
    act->type = MNG_ACTION_TYPE__PUBLISH_DAT;
    act->req_cmd_id = 0;
    act->req_act_id = VT_ACT_ID_NONE;
    *vt_action_outtime_entry(act) = 0xFFFFFFFFu; // never armed: it lives as long as the process
    s_pub_act_id = act->act_id;

    dat_frq_table_reset();
    // The table is reset and the board profile applied before the source rates are read from it
    // below.
    dat_frq_apply_board_profile();

    std::memset(s_dat_src, 0, sizeof(s_dat_src));
    for (const owner_row &o : kOwners) {
        for (uint32_t id = o.first; id <= o.last; ++id) {
            s_dat_src[id].m_mod_id = o.mod;
            s_dat_src[id].set_dat_frq = o.fn;
        }
    }
    for (uint32_t id = 0; id < DAT_ID_MAX; ++id) {
        s_dat_src[id].m_cur_frq = dat_frq_source(id);
    }
    for (const fixed_sub &s : kFixedSubs) {
        // Fixed producers are enabled before any requester exists.
        s.fn(s.mod, s.dat_id, DAT_FRQ_AUTO);
    }

    // BLH defaults to 10 Hz on BD930/BD970, 1 Hz on VT370/B380/B380P, and 5 Hz otherwise,
    // including when no board 0 is described (type 0).
    uint32_t type = board0_type();
    uint32_t blh_frq = DAT_FRQ_5HZ;
    if (type == HW_BOARD_BD930 || type == HW_BOARD_BD970) {
        blh_frq = DAT_FRQ_10HZ;
    } else if (type == HW_BOARD_VT370 || type == HW_BOARD_B380 || type == HW_BOARD_B380P) {
        blh_frq = DAT_FRQ_1HZ;
    }
    set_gnss_dat_frq(VT_MOD_ID_GNSS, DAT_ID_BLH, blh_frq);
    return 0;
}

void dat_src_manger_reset()
{
    vt_action *act = nullptr;
    // The action is freed only if the id still resolves to an action of the publish type.
    if (s_pub_act_id != VT_ACT_ID_NONE && vt_action_get(s_pub_act_id, &act) == 0 &&
        act->type == MNG_ACTION_TYPE__PUBLISH_DAT) {
        vt_action_free(act);
    }
    if (s_requst_node_pool != nullptr) {
        mem_pool_destroy(s_requst_node_pool);
        s_requst_node_pool = nullptr;
    }
    std::memset(s_dat_src, 0, sizeof(s_dat_src));
    s_pub_act_id = VT_ACT_ID_NONE;
    dat_frq_table_reset();
    dat_dispatch_reset();
}

// ---------------------------------------------------------------- registration

int reg_dat_requester_check_maxsrcfrq(uint32_t uDatId, uint32_t uMajorId, uint32_t uMinorId, uint32_t frq, uint32_t)
{
    // Only raw requests can change the shared raw rate.
    if (uDatId != DAT_ID_RAW) {
        return 0;
    }
    uint32_t holder_major = 0;
    uint32_t holder_minor = 0;
    uint32_t wanted = mng_dat_raw_max_frq_get_ub380(&holder_major, &holder_minor);
    uint32_t rate = 0;
    if (uMajorId == VT_MOD_ID_DSM) {
        // A dsm request between DAT_FRQ_50HZ and DAT_FRQ_2HZ in enum order while raw runs at 1 Hz
        // raises raw to 10 Hz.
        if (wanted == DAT_FRQ_1HZ && frq >= DAT_FRQ_50HZ && frq <= DAT_FRQ_2HZ) {
            VT_LOG(VT_LOG_INFO, "CONVERT to DAT_FRQ_10HZ \n");
            rate = DAT_FRQ_10HZ;
        } else if (wanted == DAT_FRQ_10HZ && holder_major == VT_MOD_ID_DSM && holder_minor == uMinorId &&
                   !dat_raw_fast_wanted_except(uMajorId, uMinorId) &&
                   ((frq >= DAT_FRQ_1HZ && frq <= DAT_FRQ_60M) || frq == DAT_FRQ_OFF)) {
            VT_LOG(VT_LOG_INFO, "CONVERT to DAT_FRQ_1HZ -- majorid[ %d ] minorid[ %d ]\n", static_cast<int>(uMajorId),
                   static_cast<int>(uMinorId));
            rate = DAT_FRQ_1HZ;
        }
    } else if (uMajorId == VT_MOD_ID_FILE && wanted != s_raw_max_frq) {
        VT_LOG(VT_LOG_INFO, "CONVERT from [ %d ] to [ %d ] -- majorid[ %d ] minorid[ %d ]\n",
               static_cast<int>(s_raw_max_frq), static_cast<int>(wanted), static_cast<int>(uMajorId),
               static_cast<int>(uMinorId));
        rate = wanted;
    }
    if (rate == 0) {
        return 0;
    }
    dat_frq_set_raw_rate(rate);
    raw_row_changed();
    // A dsm port turning off goes on to unregister, which signals the producer only when the list
    // empties, so the new rate is pushed here.
    if (uMajorId == VT_MOD_ID_DSM && frq == DAT_FRQ_OFF) {
        DAT_SRC_STRUCT *src = &s_dat_src[DAT_ID_RAW];
        if (src->set_dat_frq != nullptr) {
            src->set_dat_frq(src->m_mod_id, DAT_ID_RAW, src->m_cur_frq);
        }
    }
    return 0;
}

int reg_dat_requester(uint32_t uDatId, uint32_t uMajorId, uint32_t uMinorId, stDatConfig stDatCfg)
{
    if (!dat_id_valid(uDatId)) {
        VT_LOG(VT_LOG_ERROR, "uDatId(%d) not valid\n", static_cast<int>(uDatId));
        return -1;
    }
    // The dispatch marks hold modules 1..6 and minor ids below 100.
    if (uMajorId < 1 || uMajorId > VT_MOD_ID_MAX || uMinorId >= DAT_MINOR_MAX) {
        VT_LOG(VT_LOG_ERROR, "uMajorId(%d) uMinorId(%d) not valid\n", static_cast<int>(uMajorId),
               static_cast<int>(uMinorId));
        return -1;
    }
    if (board0_type() == HW_BOARD_UB380) {
        // Its result is ignored. It runs before the divisor check, so that check uses the adjusted
        // raw row.
        reg_dat_requester_check_maxsrcfrq(uDatId, uMajorId, uMinorId, stDatCfg.frq, stDatCfg.param);
    }
    // A divisor of 0 means the id does not support this frequency. Only raw2 falls back, to the
    // first frequency above the requested one up to DAT_FRQ_1M that has a divisor; any other id
    // fails.
    if (dat_frq_divisor(uDatId, stDatCfg.frq) == 0) {
        uint32_t slower = 0;
        if (uDatId == DAT_ID_RAW2 && stDatCfg.frq < DAT_FRQ_1M) {
            for (uint32_t f = stDatCfg.frq + 1; f <= DAT_FRQ_1M && slower == 0; ++f) {
                if (dat_frq_divisor(uDatId, f) != 0) {
                    slower = f;
                }
            }
        }
        if (slower == 0) {
            VT_LOG(VT_LOG_ERROR, "uDatId(%d) not support frq set to (%d)\n", static_cast<int>(uDatId),
                   static_cast<int>(stDatCfg.frq));
            return -1;
        }
        VT_LOG(VT_LOG_INFO, "raw2 frq %d reduce to %d\n", static_cast<int>(stDatCfg.frq), static_cast<int>(slower));
        stDatCfg.frq = slower;
    }
    if (stDatCfg.frq == DAT_FRQ_OFF) {
        return unreg_dat_requester(uDatId, uMajorId, uMinorId);
    }
    if (s_requst_node_pool == nullptr) {
        VT_LOG(VT_LOG_ERROR, "s_requst_node_pool(%p)\n", static_cast<void *>(s_requst_node_pool));
        return -1;
    }
    DAT_SRC_STRUCT *src = &s_dat_src[uDatId];
    DAT_REQ_STRUCT *rec = find_requester(src, uMajorId, uMinorId);
    uint32_t cnt = dat_frq_divisor(uDatId, stDatCfg.frq);
    // A new requester gets links 0 and is placed by module. An existing one with a new frequency
    // is updated in place. A repeat is only logged, but the rate is still pushed below.
    if (rec == nullptr) {
        rec = static_cast<DAT_REQ_STRUCT *>(mem_pool_alloc(s_requst_node_pool));
        if (rec == nullptr) {
            VT_LOG(VT_LOG_ERROR, "mem_pool_alloc DAT_REQ_STRUCT failure \n");
            return -1;
        }
        *rec = DAT_REQ_STRUCT{uMajorId, uMinorId, uDatId, stDatCfg, cnt, 0, 0};
        insert_requester(src, rec);
    } else if (rec->m_dat_config.frq != stDatCfg.frq) {
        rec->m_dat_config = stDatCfg;
        rec->m_cnt = cnt;
    } else {
        VT_LOG(VT_LOG_INFO, "Data requester uMajorId(%d) uMinorId(%d) uDatId(%d) stDatConfig(%d) existed \n",
               static_cast<int>(uMajorId), static_cast<int>(uMinorId), static_cast<int>(uDatId),
               static_cast<int>(stDatCfg.frq));
    }

    // vtppp sentences come at gga's rate; vrc comes with the raw observations.
    uint32_t row = uDatId == DAT_ID_VTPPP ? DAT_ID_GGA : uDatId == DAT_ID_VRC ? DAT_ID_RAW : uDatId;
    src->m_cur_frq = dat_frq_source(row);
    if (src->set_dat_frq == nullptr) {
        VT_LOG(VT_LOG_ERROR, " datsrc(%d) -> set_dat_frq function is null \n", static_cast<int>(uDatId));
        return -1;
    }
    // The table's source rate wins; when it is 0, the requested frequency is used.
    uint32_t f = src->m_cur_frq != 0 ? src->m_cur_frq : stDatCfg.frq;
    if (src->set_dat_frq(src->m_mod_id, uDatId, f) != 0) {
        VT_LOG(VT_LOG_ERROR, "set dat(%d) frq(%d) failure\n", static_cast<int>(uDatId), static_cast<int>(f));
        return -1;
    }
    return 0;
}

int unreg_dat_requester(uint32_t uDatId, uint32_t uMajorId, uint32_t uMinorId)
{
    if (!dat_id_valid(uDatId)) {
        VT_LOG(VT_LOG_ERROR, "uDatId(%d) not valid\n", static_cast<int>(uDatId));
        return -1;
    }
    if (s_requst_node_pool == nullptr) {
        VT_LOG(VT_LOG_ERROR, "s_requst_node_pool(%p)\n", static_cast<void *>(s_requst_node_pool));
        return -1;
    }
    DAT_SRC_STRUCT *src = &s_dat_src[uDatId];
    DAT_REQ_STRUCT *rec = find_requester(src, uMajorId, uMinorId);
    // Removing an unknown requester counts as success.
    if (rec == nullptr) {
        return 0;
    }
    if (drop_requester(src, rec) != 0) {
        return -1;
    }
    switch_off_if_empty(src, uDatId);
    return 0;
}

int unreg_diff_dat_requester(uint32_t uMajorId, uint32_t uMinorId)
{
    int rc = 0;
    // Covers CMR..NOVATELX inclusive, carries on past failures and returns -1 if any removal
    // fails.
    for (uint32_t id = DAT_ID_CMR; id <= DAT_ID_NOVATELX; ++id) {
        if (unreg_dat_requester(id, uMajorId, uMinorId) != 0) {
            rc = -1;
        }
    }
    return rc;
}

int unreg_dat_with_frq_requester(uint32_t uDatId, uint32_t uMajorId, uint32_t frq)
{
    VT_LOG(VT_LOG_INFO, "need unlog unmatch frq %d %d %d\n", static_cast<int>(uDatId), static_cast<int>(uMajorId),
           static_cast<int>(frq));
    if (!dat_id_valid(uDatId)) {
        VT_LOG(VT_LOG_ERROR, "uDatId(%d) not valid\n", static_cast<int>(uDatId));
        return -1;
    }
    if (s_requst_node_pool == nullptr) {
        VT_LOG(VT_LOG_ERROR, "s_requst_node_pool(%p)\n", static_cast<void *>(s_requst_node_pool));
        return -1;
    }
    DAT_SRC_STRUCT *src = &s_dat_src[uDatId];
    // The first pass removes minors 1..DAT_DSM_PORT_MAX at exactly `frq`, and each dsm port's
    // stored subscription at that frequency is set to off. A second pass with the file-stream
    // bound removes the remaining matching minors.
    int rc = drop_matching(src, uMajorId, DAT_DSM_PORT_MAX, frq);
    const dat_src_config_ops &cfg = dat_src_config();
    for (uint32_t port = 1; port <= DAT_DSM_PORT_MAX; ++port) {
        uint32_t stored = 0;
        if (cfg.sub_frq(VT_MOD_ID_DSM, port, uDatId, &stored) == 0 && stored == frq) {
            cfg.set_sub_frq(VT_MOD_ID_DSM, port, uDatId, DAT_FRQ_OFF);
        }
    }
    if (drop_matching(src, uMajorId, DAT_FILE_STREAM_MAX, frq) != 0) {
        rc = -1;
    }
    // The producer is switched off only if both passes left the list empty.
    switch_off_if_empty(src, uDatId);
    return rc;
}
