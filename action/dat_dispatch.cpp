/*
 * Delivers published samples. The publish-action handler turns a packet into a sample, and
 * dat_publish_sample forwards fixed ids and feeds local consumers. dispatch_dat then walks the
 * sample's requesters, marks the due ones per module and minor id, and sends one packet per marked
 * module before clearing its marks. Correction blocks from misc take a parallel path through
 * dat_publish_from_misc and pub_dat_mod_from_misc, with their own marks that persist across the
 * per-module calls until a call clears them. Two one-shot flags gate the satellite-search log
 * lines, and dat_dispatch_reset restores all of this state.
 */
#include "action/dat_dispatch.h"

#include <algorithm>
#include <cstring>

#include "action/base_position_avg.h"
#include "action/mng_action__dat_sub_pub.h"
#include "action/vtppp_range.h"
#include "framework/vt_command.h"
#include "framework/vt_eps.h"
#include "framework/vt_log.h"
#include "framework/vt_module_ids.h"

namespace
{
// Per module id the due count and the due flags by minor id; hi is one past
// the highest flag set, so that clearing a module touches only those words
// (a 50 Hz raw sample to 36 ports used to clear 400 bytes per module).
struct dispatch_marks {
    // Count of due requesters found for the module in the current sample; dispatch_dat sends a
    // packet only where it is nonzero.
    uint32_t cnt[VT_MOD_NUM];
    uint32_t hi[VT_MOD_NUM];
    // Indexed by module, then minor id. The whole row of a module is copied into its packet, so
    // the words at or above hi must stay zero.
    uint32_t flags[VT_MOD_NUM][DAT_MINOR_MAX];
};
dispatch_marks s_pub_marks;  // samples on the publish action
dispatch_marks s_misc_marks; // correction data from misc

// One-shot satellite-search diagnostics.
bool s_search_first_blh = true;
// Stays true until a track sample first sums to at least 4; until then the count and stop messages
// are withheld.
bool s_search_sv_pending = true;

void mark(dispatch_marks &m, uint32_t mod, uint32_t minor)
{
    m.flags[mod][minor] = 1;
    // hi only grows between clears. Marking minors 3 and then 1 leaves hi at 4, so clear_module
    // zeroes words 0..3.
    m.hi[mod] = std::max(m.hi[mod], minor + 1);
}

void clear_module(dispatch_marks &m, uint32_t mod)
{
    m.cnt[mod] = 0;
    // Words at or above hi were never set since the last clear, so they are already zero.
    std::memset(m.flags[mod], 0, sizeof(uint32_t) * m.hi[mod]);
    m.hi[mod] = 0;
}

// Whether sample `seq` is due for a requester. Requesters mostly share a few
// divisors, so the last divisor's remainder is kept: one division per run of
// equal divisors instead of one per requester.
struct due_memo {
    uint32_t cnt = 0;
    bool due = false;
};

// Rejects a divisor of 0 and any module or minor id outside the mark arrays, so callers can index
// by them unchecked. Example: seq 6 with divisors 5, 5, 2 computes 6 % 5 = 1 once for both 5s (not
// due), then 6 % 2 = 0 for the 2 (due).
bool due(const DAT_REQ_STRUCT *r, uint32_t seq, due_memo &memo)
{
    if (r->m_cnt == 0 || r->m_major_id < 1 || r->m_major_id > VT_MOD_ID_MAX || r->m_minor_id >= DAT_MINOR_MAX) {
        return false;
    }
    // memo.cnt starts at 0 and a divisor of 0 returns earlier, so the first valid requester always
    // computes its remainder.
    if (r->m_cnt != memo.cnt) {
        memo.cnt = r->m_cnt;
        memo.due = seq % memo.cnt == 0;
    }
    return memo.due;
}

// The packet is built in place behind the header and sent as an ask without action.
template <typename P>
int send_pub(uint32_t mod, uint32_t cmd_id, const uint32_t *flags, uint32_t dat_id, const dat_sample *s)
{
    static_assert(sizeof(P) <= VT_CMD_DAT_MAX);
    vt_cmd_pkg pkg;
    pkg.cmd_type = VT_CMD_TYPE_ASK;
    pkg.act_id = VT_ACT_ID_NONE;
    pkg.cmd_id = cmd_id;
    pkg.cmd_len = sizeof(P);
    auto *p = reinterpret_cast<P *>(pkg.cmd_dat);
    std::memcpy(p->flags, flags, sizeof(p->flags));
    p->dat_id = dat_id;
    std::memcpy(p->body, s->body, sizeof(p->body));
    return vt_mng_snd_pkg(mod, &pkg);
}

double body_f64(const dat_sample *s, uint32_t off)
{
    double v = 0;
    // memcpy reads the value at any offset without alignment or aliasing concerns.
    std::memcpy(&v, s->body + off, sizeof(v));
    return v;
}

uint32_t body_u32(const dat_sample *s, uint32_t off)
{
    uint32_t v = 0;
    std::memcpy(&v, s->body + off, sizeof(v));
    return v;
}

void search_sat_blh(const dat_sample *s)
{
    double h = body_f64(s, DAT_BLH_HEIGHT_OFF);
    // A zero height counts as no fix yet; only the first nonzero height is logged.
    if (s_search_first_blh && h != 0.0) {
        s_search_first_blh = false;
        vt_log(VT_LOG_INFO, "Search SAT b:%f  l:%f  h:%f\n", body_f64(s, DAT_BLH_LAT_OFF), body_f64(s, DAT_BLH_LON_OFF),
               h);
    }
}

void search_sat_count(const dat_sample *s)
{
    uint64_t sum = 0;
    for (uint32_t i = 0; i < DAT_SV_TRACK_COUNTS; ++i) {
        // Each count is a 32-bit word at offset 4 * i of the body.
        sum += body_u32(s, 4 * i);
    }
    if (s_search_sv_pending) {
        // The sample that ends the search phase logs completion only and none of the later
        // messages.
        if (sum >= 4) {
            s_search_sv_pending = false;
            vt_log(VT_LOG_INFO, "Search SAT compeleted\n");
        }
        return;
    }
    // After the search, a sum below 12 logs the count and a sum below 2 also logs a stop; a sum of
    // 1 produces both lines.
    if (sum < 12) {
        vt_log(VT_LOG_INFO, "Search SAT number: %d\n", static_cast<int>(sum));
    }
    if (sum < 2) {
        vt_log(VT_LOG_INFO, "Search SAT Stop.\n");
    }
}
} // namespace

void dat_dispatch_reset()
{
    std::memset(&s_pub_marks, 0, sizeof(s_pub_marks));
    std::memset(&s_misc_marks, 0, sizeof(s_misc_marks));
    s_search_first_blh = true;
    s_search_sv_pending = true;
}

int pub_dat_mod(uint32_t uModId, uint32_t uDatId, const dat_sample *sample)
{
    int rc = 0;
    // Dsm and misc get the same packet layout under their own command ids. A failed file send is
    // only logged and still returns 0, and the UI and CGI modules get nothing.
    switch (uModId) {
    case VT_MOD_ID_DSM:
        rc = send_pub<dat_pub_pkg_dsm>(uModId, MNG_TO_DSM_CMD_ID__PUBLISH_DAT, s_pub_marks.flags[uModId], uDatId,
                                       sample);
        if (rc != 0) {
            VT_LOG(VT_LOG_ERROR,
                   "mng_to_dsm_ask_command_send MNG_TO_DSM_CMD_ID__PUBLISH_DAT failure, dat_id:%d, len:%d\n",
                   static_cast<int>(uDatId), static_cast<int>(sizeof(dat_pub_pkg_dsm)));
        }
        return rc;
    case VT_MOD_ID_MISC:
        rc = send_pub<dat_pub_pkg_dsm>(uModId, MNG_TO_MISC_CMD_DATA__PUBLISH_DAT, s_pub_marks.flags[uModId], uDatId,
                                       sample);
        if (rc != 0) {
            VT_LOG(VT_LOG_ERROR,
                   "mng_to_misc_ask_command_send MNG_TO_MISC_CMD_DATA__PUBLISH_DAT failure, dat_id:%d, len:%d\n",
                   static_cast<int>(uDatId), static_cast<int>(sizeof(dat_pub_pkg_dsm)));
        }
        return rc;
    case VT_MOD_ID_FILE:
        if (send_pub<dat_pub_pkg_file>(uModId, MNG_TO_FILE_CMD_ID__PUBLISH_DATA, s_pub_marks.flags[uModId], uDatId,
                                       sample) != 0) {
            VT_LOG(VT_LOG_ERROR, "mng_to_file_ask_command_send MNG_TO_FILE_CMD_ID__PUBLISH_DATA failure\n");
        }
        return 0;
    case VT_MOD_ID_UI:
    case VT_MOD_ID_CGI:
        return 0;
    default:
        VT_LOG(VT_LOG_ERROR, "uModId( %d ) is invalid\n", static_cast<int>(uModId));
        return -1;
    }
}

int dispatch_dat(uint32_t uDatId, const dat_sample *sample)
{
    if (!dat_id_valid(uDatId)) {
        VT_LOG(VT_LOG_ERROR, "uDatId(%d) not valid\n", static_cast<int>(uDatId));
        return -1;
    }
    const DAT_SRC_STRUCT *src = dat_src_get(uDatId);
    due_memo memo;
    for (const DAT_REQ_STRUCT *r = dat_src_first(src); r != nullptr; r = dat_src_next(r)) {
        if (due(r, sample->seq, memo)) {
            ++s_pub_marks.cnt[r->m_major_id];
            // Marks go under the requester's module, so requesters on several ports of one module
            // share one packet.
            mark(s_pub_marks, r->m_major_id, r->m_minor_id);
        }
    }
    for (uint32_t m = 1; m <= VT_MOD_ID_MAX; ++m) {
        if (s_pub_marks.cnt[m] != 0) {
            pub_dat_mod(m, uDatId, sample);
            // Clearing right after each send keeps this sample's marks out of the next sample's
            // packet.
            clear_module(s_pub_marks, m);
        }
    }
    return 0;
}

int dat_publish_sample(const dat_sample *sample)
{
    uint32_t id = sample->dat_id;
    // These ids go to dsm and misc whether or not anyone subscribed, carrying those modules'
    // current flags, which dispatch_dat leaves cleared. They then also pass through the normal
    // dispatch below.
    if (id == DAT_ID_RTK || id == DAT_ID_WIFI || id == DAT_ID_BT) {
        pub_dat_mod(VT_MOD_ID_DSM, id, sample);
        pub_dat_mod(VT_MOD_ID_MISC, id, sample);
    }
    if (id == DAT_ID_BLH) {
        if (auto_base_position_active()) {
            auto_base_position_feed(sample->body);
        }
        pub_dat_mod(VT_MOD_ID_FILE, id, sample);
        search_sat_blh(sample);
    }
    // vtppp samples are handled entirely by vtppp_set_calculate_and_dispatch and never reach
    // dispatch_dat.
    if (id == DAT_ID_VTPPP) {
        vtppp_set_calculate_and_dispatch(sample);
        return 0;
    }
    if (id == DAT_ID_SV_TRACK) {
        search_sat_count(sample);
    }
    // An invalid id fails here and is only logged; the handler still returns 0.
    if (dispatch_dat(id, sample) != 0) {
        VT_LOG(VT_LOG_ERROR, "dispatch_dat( %d, %p) failure\n", static_cast<int>(id),
               static_cast<const void *>(sample));
    }
    return 0;
}

int mng_action__publish_dat__answer(const uint8_t *pkg, vt_action *act)
{
    if (pkg == nullptr || act == nullptr) {
        VT_LOG(VT_LOG_DEBUG, "parameter error\n");
        return -1;
    }
    if (act->type != MNG_ACTION_TYPE__PUBLISH_DAT) {
        VT_LOG(VT_LOG_ERROR, "action type is wrong : %d\n", static_cast<int>(act->type));
        return -1;
    }
    const uint8_t *dat = nullptr;
    uint32_t len = 0;
    if (get_cmd_dat(pkg, &dat) != 0 || get_cmd_len(pkg, &len) != 0 || len < sizeof(uint32_t)) {
        VT_LOG(VT_LOG_ERROR, "get_cmd_dat  get_gnss_data_asw_cmd error\n");
        return -1;
    }
    // A full sample is used where it lies; a short one reads as zero-padded.
    if (len >= DAT_SAMPLE_SIZE) {
        return dat_publish_sample(reinterpret_cast<const dat_sample *>(dat));
    }
    // One static buffer serves every short packet, so a padded sample is only valid until the next
    // call.
    static dat_sample padded;
    std::memset(&padded, 0, sizeof(padded));
    // The copy is bounded by both the received length and the command data size.
    std::memcpy(&padded, dat, std::min<uint32_t>(len, VT_CMD_DAT_MAX));
    return dat_publish_sample(&padded);
}

int pub_dat_mod_from_misc(uint32_t uModId, uint32_t uDatId, const dat_sample *sample)
{
    if (!dat_id_valid(uDatId)) {
        VT_LOG(VT_LOG_ERROR, "uDatId(%d) not valid\n", static_cast<int>(uDatId));
        return -1;
    }
    const DAT_SRC_STRUCT *src = dat_src_get(uDatId);
    const DAT_REQ_STRUCT *cur = dat_src_first(src);
    // An empty requester list is only logged. The call goes on and may still send to misc or dsm.
    if (cur == nullptr) {
        VT_LOG(VT_LOG_ERROR, "cur = VT_NULL\n");
    }
    // Only in-range module ids get the extra mark, which keeps mark's indexing inside the arrays.
    bool own = uModId >= 1 && uModId <= VT_MOD_ID_MAX;
    due_memo memo;
    for (; cur != nullptr; cur = dat_src_next(cur)) {
        if (due(cur, sample->seq, memo)) {
            ++s_misc_marks.cnt[cur->m_major_id];
            mark(s_misc_marks, cur->m_major_id, cur->m_minor_id);
            if (own) {
                // The minor of each due requester, of any module, is also marked under the calling
                // module. Misc or dsm therefore gets flags for those minors.
                mark(s_misc_marks, uModId, cur->m_minor_id);
            }
        }
    }
    int rc = 0;
    // Marks add up over the caller's loop and are cleared only on a call for a module other than
    // misc or dsm. What misc and dsm receive therefore depends on the calls made since the last
    // clear.
    if (uModId == VT_MOD_ID_MISC) {
        rc = send_pub<dat_pub_pkg_dsm>(VT_MOD_ID_MISC, MNG_TO_MISC_CMD_DATA__PUBLISH_DAT,
                                       s_misc_marks.flags[VT_MOD_ID_MISC], uDatId, sample);
        if (rc != 0) {
            VT_LOG(VT_LOG_ERROR, "mng_to_misc_ask_command_send MNG_TO_MISC_CMD_DATA__PUBLISH_DAT failure\n");
        }
    } else if (uModId == VT_MOD_ID_DSM) {
        // Dsm receives only radio and GSM corrections; for other ids the dsm call sends nothing
        // and returns 0.
        if (uDatId == DAT_ID_RADIO || uDatId == DAT_ID_GSM) {
            rc = send_pub<dat_pub_pkg_dsm>(VT_MOD_ID_DSM, MNG_TO_DSM_CMD_ID__PUBLISH_DAT,
                                           s_misc_marks.flags[VT_MOD_ID_DSM], uDatId, sample);
            if (rc != 0) {
                VT_LOG(VT_LOG_ERROR, "mng_to_dsm_ask_command_send MNG_TO_DSM_CMD_ID__PUBLISH_DAT failure\n");
            }
        }
    } else {
        for (uint32_t m = 1; m <= VT_MOD_ID_MAX; ++m) {
            clear_module(s_misc_marks, m);
        }
    }
    return rc;
}

int dat_publish_from_misc(uint32_t uDatId, const uint8_t *payload, uint32_t len)
{
    static dat_sample s;
    std::memset(&s, 0, sizeof(s));
    // A payload longer than DAT_PAYLOAD_MAX is cut, and the length word holds the cut count.
    uint32_t n = std::min<uint32_t>(len, DAT_PAYLOAD_MAX);
    s.dat_id = uDatId;
    std::memcpy(s.body, &n, sizeof(n));
    if (payload != nullptr && n > 0) {
        std::memcpy(s.body + sizeof(n), payload, n);
    }
    // With seq 1 only requesters with divisor 1 are due, because 1 % n is 0 only for n = 1.
    s.seq = 1;
    for (uint32_t m = 1; m <= VT_MOD_ID_MAX; ++m) {
        // Stops at the first failing module, so higher module ids get no call.
        if (pub_dat_mod_from_misc(m, uDatId, &s) != 0) {
            VT_LOG(VT_LOG_ERROR, "module_ask_command_send:  MISC_TO_MNG_CMD_DATA__ASW_PUBLISH_DAT error\n");
            return -1;
        }
    }
    return 0;
}
