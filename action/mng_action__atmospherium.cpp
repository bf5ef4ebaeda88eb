/*
 * Relays the web interface's sensor requests to dsm as framework actions and answers cgi when dsm
 * replies or the deadline passes. The presence query's answer and its timeout both go through
 * answer_status, which stores the status and sends the whole stored record with the status in its
 * last 4 bytes. An echo parks the record in one of four slots keyed by action id. Its answer
 * writes that record to configuration and relays dsm's 8 bytes; its timeout frees the slot and
 * relays zeros. Platform 1 selects the domestic record layout and its setters everywhere.
 */
#include "action/mng_action__atmospherium.h"

#include <algorithm>
#include <cstring>

#include "conf/conf_accessors.h"
#include "framework/vt_action_types.h"
#include "framework/vt_command.h"
#include "framework/vt_log.h"
#include "framework/vt_module_ids.h"
#include "framework/vt_outtime.h"
#include "sys/sys_hw_desc.h"

namespace
{
constexpr uint32_t kDsmProbe = 94;
constexpr uint32_t kDsmEcho = 93;
constexpr uint32_t kCgiPtuStatus = 118;
constexpr uint32_t kCgiPtuEcho = 117;
constexpr uint32_t kStatusLen = 4;

bool domestic()
{
    return hw_desc_get_platform() == 1;
}

// The record sent with an echo, kept until dsm answers it. Each echo has its
// own action and its own slot, so requests in flight together are each
// answered and stored (the record is larger than an action's private area).
struct pending_echo {
    bool used;
    uint32_t act_id;
    uint32_t len;
    uint8_t record[sizeof(conf_ptu_info_domestic)];
};
// At most four echoes can be pending; a fifth is refused before any action is started.
constexpr size_t kEchoSlots = 4;
pending_echo g_echo[kEchoSlots] = {};

pending_echo *echo_of(uint32_t act_id)
{
    // Returns null when the slot was already freed or never taken, and the handlers then skip the
    // store.
    for (pending_echo &e : g_echo) {
        if (e.used && e.act_id == act_id) {
            return &e;
        }
    }
    return nullptr;
}

pending_echo *free_echo()
{
    for (pending_echo &e : g_echo) {
        if (!e.used) {
            return &e;
        }
    }
    return nullptr;
}

// Status into the store, then the whole record to cgi.
void answer_status(uint32_t req_act_id, uint32_t status)
{
    if (domestic()) {
        conf_set_ptu_status_domestic(status);
    } else {
        conf_set_ptu_status(status);
    }
    uint8_t rec[sizeof(conf_ptu_info_domestic)] = {};
    uint32_t len = atmospherium_read_record(rec);
    // If the stored record cannot be read, the layout length is used and a zeroed record carries
    // the status. For the standard 364 bytes, the status lands in bytes 360..363.
    if (len == 0) {
        len = atmospherium_record_len();
    }
    std::memcpy(rec + len - kStatusLen, &status, kStatusLen);
    if (manager_answer_command_send(VT_MOD_ID_CGI, req_act_id, kCgiPtuStatus, rec, len) != 0) {
        VT_LOG(VT_LOG_ERROR, "mng_to_cgi_answer_command_send  MNG_TO_CGI_CMD_ID__ASW_SET_RESULT failure\n");
    }
}

bool answer_word(const uint8_t *pkg, uint32_t *word)
{
    const uint8_t *dat = nullptr;
    uint32_t len = 0;
    if (get_cmd_dat(pkg, &dat) != 0 || get_cmd_len(pkg, &len) != 0) {
        VT_LOG(VT_LOG_ERROR, "get_cmd_dat  get_gnss_data_asw_cmd error\n");
        return false;
    }
    *word = 0;
    // At most 4 bytes are copied into the zeroed word, so a shorter answer leaves the remaining
    // bytes zero.
    std::memcpy(word, dat, std::min<uint32_t>(len, 4));
    return true;
}

// Info and command of a stored sensor record.
void store_record(const uint8_t *rec, uint32_t len)
{
    // Only the exact domestic length selects the domestic layout. Any other length is treated as
    // standard, copying at most its size.
    if (len == sizeof(conf_ptu_info_domestic)) {
        conf_ptu_info_domestic d{};
        std::memcpy(&d, rec, sizeof(d));
        conf_set_ptu_info_domestic(&d);
        // strnlen is bounded by the field, so an unterminated command is passed at full field
        // length.
        conf_set_ptu_command_domestic(d.command, strnlen(d.command, sizeof(d.command)));
    } else {
        conf_ptu_info s{};
        std::memcpy(&s, rec, std::min<size_t>(len, sizeof(s)));
        conf_set_ptu_info(&s);
        conf_set_ptu_command(s.command, strnlen(s.command, sizeof(s.command)));
    }
}
} // namespace

uint32_t atmospherium_record_len()
{
    return domestic() ? sizeof(conf_ptu_info_domestic) : sizeof(conf_ptu_info);
}

uint32_t atmospherium_read_record(uint8_t *out)
{
    if (domestic()) {
        conf_ptu_info_domestic d{};
        uint32_t status = 0;
        if (conf_get_ptu_info_domestic(&d) != 0 || conf_get_ptu_command_domestic(d.command, sizeof(d.command)) != 0) {
            return 0;
        }
        // A failed status read is ignored and the record carries status 0.
        conf_get_ptu_status(&status);
        d.status = status;
        std::memcpy(out, &d, sizeof(d));
        return sizeof(d);
    }
    conf_ptu_info s{};
    if (conf_get_ptu_info(&s) != 0 || conf_get_ptu_command(s.command, sizeof(s.command)) != 0) {
        return 0;
    }
    conf_get_ptu_status(&s.status);
    std::memcpy(out, &s, sizeof(s));
    return sizeof(s);
}

int confirm_atmospherium_dev_exist(uint32_t req_act_id)
{
    VT_LOG(VT_LOG_INFO, "atmospherium testing ...\n");
    vt_action *act = nullptr;
    if (vt_action_start(MNG_ACTION_TYPE__SENSOR_QUERY, 107, req_act_id, SENSOR_PROBE_TICKS, &act) != 0) {
        VT_LOG(VT_LOG_ERROR, "get_ptu_status : action_allocate > err\n");
        return -1;
    }
    // The 32-byte buffer holds "VERS" zero-padded and is sent in full.
    char probe[32] = "VERS";
    if (manager_ask_command_send(VT_MOD_ID_DSM, act->act_id, kDsmProbe, probe, sizeof(probe)) != 0) {
        VT_LOG(VT_LOG_ERROR, "mng_to_dsm_ask_command_send  MNG_TO_DSM_CMD_ID__ATMOSPHERIUM_TEST error \n");
        // When the send fails, no answer can come, so the action is released here.
        release_action_outtime(*vt_action_outtime_entry(act), act);
        return -1;
    }
    return 0;
}

int send_ptu_echo_command(uint32_t req_act_id, const uint8_t *record, uint32_t len)
{
    uint32_t want = atmospherium_record_len();
    pending_echo *slot = free_echo();
    // The slot is checked before the action starts, so a refused request consumes no action. `len`
    // must be at least the layout size; extra bytes are ignored.
    if (slot == nullptr || len < want) {
        VT_LOG(VT_LOG_ERROR, "send_ptu_echo_command : %s\n",
               slot == nullptr ? "too many echoes pending" : "short record");
        return -1;
    }
    vt_action *act = nullptr;
    if (vt_action_start(MNG_ACTION_TYPE__SENSOR_ECHO, 106, req_act_id, SENSOR_ECHO_TICKS, &act) != 0) {
        VT_LOG(VT_LOG_ERROR, "send_ptu_echo_command : action_allocate > err\n");
        return -1;
    }
    // The record is sent without its trailing 4-byte status.
    if (manager_ask_command_send(VT_MOD_ID_DSM, act->act_id, kDsmEcho, record, want - kStatusLen) != 0) {
        VT_LOG(VT_LOG_ERROR, "mng_to_dsm_ask_command_send  MNG_TO_DSM_CMD_ID__PTU_ECHO error \n");
        release_action_outtime(*vt_action_outtime_entry(act), act);
        return -1;
    }
    // The slot is taken only after the send succeeds.
    slot->used = true;
    slot->act_id = act->act_id;
    slot->len = want;
    std::memcpy(slot->record, record, want);
    return 0;
}

int mng_action__get_atmospherium_info__answer(const uint8_t *pkg, vt_action *act)
{
    if (act == nullptr || act->type != MNG_ACTION_TYPE__SENSOR_QUERY) {
        VT_LOG(VT_LOG_ERROR, "parameter error\n");
        return -1;
    }
    uint32_t result = 0;
    if (!answer_word(pkg, &result)) {
        return -1;
    }
    // Any result other than 1 is stored and reported as 0.
    answer_status(act->req_act_id, result == 1 ? 1 : 0);
    return release_action_outtime(*vt_action_outtime_entry(act), act);
}

int mng_action__get_atmospherium_info__outtime(vt_action *act, uint32_t entry)
{
    if (act == nullptr) {
        return -1;
    }
    answer_status(act->req_act_id, 0);
    return release_action_outtime(entry, act);
}

int mng_action__send_ptu_echo__answer(const uint8_t *pkg, vt_action *act)
{
    if (act == nullptr || act->type != MNG_ACTION_TYPE__SENSOR_ECHO) {
        VT_LOG(VT_LOG_ERROR, "parameter error\n");
        return -1;
    }
    const uint8_t *dat = nullptr;
    uint32_t len = 0;
    if (get_cmd_dat(pkg, &dat) != 0 || get_cmd_len(pkg, &len) != 0) {
        VT_LOG(VT_LOG_ERROR, "get_cmd_dat  get_gnss_data_asw_cmd error\n");
        return -1;
    }
    uint8_t out[SENSOR_ECHO_ANSWER_LEN] = {};
    // dsm's answer is truncated or zero-padded to the 8 bytes relayed to cgi.
    std::memcpy(out, dat, std::min<uint32_t>(len, sizeof(out)));
    // The parked record reaches configuration only on dsm's answer; a timeout discards it.
    if (pending_echo *e = echo_of(act->act_id); e != nullptr) {
        store_record(e->record, e->len);
        e->used = false;
    }
    manager_answer_command_send(VT_MOD_ID_CGI, act->req_act_id, kCgiPtuEcho, out, sizeof(out));
    return release_action_outtime(*vt_action_outtime_entry(act), act);
}

int mng_action__send_ptu_echo__outtime(vt_action *act, uint32_t entry)
{
    if (act == nullptr) {
        return -1;
    }
    if (pending_echo *e = echo_of(act->act_id); e != nullptr) {
        e->used = false;
    }
    uint8_t zeros[SENSOR_ECHO_ANSWER_LEN] = {};
    manager_answer_command_send(VT_MOD_ID_CGI, act->req_act_id, kCgiPtuEcho, zeros, sizeof(zeros));
    return release_action_outtime(entry, act);
}

int atmospherium_register_action_types()
{
    // Registration also clears every pending echo slot.
    for (pending_echo &e : g_echo) {
        e = {};
    }
    if (register_action_type(VT_MOD_ID_MNG, MNG_ACTION_TYPE__SENSOR_QUERY, mng_action__get_atmospherium_info__answer,
                             mng_action__get_atmospherium_info__outtime) != 0 ||
        register_action_type(VT_MOD_ID_MNG, MNG_ACTION_TYPE__SENSOR_ECHO, mng_action__send_ptu_echo__answer,
                             mng_action__send_ptu_echo__outtime) != 0) {
        return -1;
    }
    return 0;
}
