/*
 * Dispatches each manager request whose command id a registered row names, according to the row's
 * shape. Queries and settings are answered at once through the row's read or write hook,
 * notifications are passed to an owning module, custom rows run their own parser, and forwarded
 * rows are sent to the owning module under an engine action. Registration checks all tables first,
 * then fills the command-id and action-type lookups that req_engine_parser, engine_answer and
 * engine_outtime read. A forwarded request stays in its action's private area or in a pool slot
 * until its answer or its final timeout reaches finish_action. Answers and forwards are built in
 * the one shared buffer g_payload.
 */
#include "cmd_parsers/req_engine.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "action/init_steps.h"
#include "framework/vt_action_types.h"
#include "framework/vt_log.h"
#include "framework/vt_module_ids.h"
#include "framework/vt_outtime.h"
#include "framework/vt_parser.h"

// Fields in order: name, requester module (0 means the request names it), set-result answer id,
// answer-name prefix, and the mask of modules allowed to send.
const req_family kFamilyCgi = {"cgi", VT_MOD_ID_CGI, 105, "MNG_TO_CGI_CMD_ID__ASW_", vt_mod_bit(VT_MOD_ID_CGI)};
const req_family kFamilyDsm = {"dsm", VT_MOD_ID_DSM, 99, "MNG_TO_DSM_CMD_ID__ASW_", vt_mod_bit(VT_MOD_ID_DSM)};
const req_family kFamilyUi = {"ui", VT_MOD_ID_UI, 52, "MNG_TO_UI_CMD_ID__ASW_", vt_mod_bit(VT_MOD_ID_UI)};
// The shared device set: asked by dsm, ui and cgi, answered to the module the
// request names.
const req_family kFamilyDev = {"dev", 0, 2, "MNG_TO_DEV_CMD_ID__ASW_",
                               vt_mod_bit(VT_MOD_ID_DSM) | vt_mod_bit(VT_MOD_ID_UI) | vt_mod_bit(VT_MOD_ID_CGI)};
// Reports of the recorder, the GNSS board and the peripherals: never answered.
const req_family kFamilyFile = {"file", VT_MOD_ID_FILE, 0, "MNG_TO_FILE_CMD_ID__ASW_", vt_mod_bit(VT_MOD_ID_FILE)};
const req_family kFamilyGnss = {"gnss", VT_MOD_ID_GNSS, 0, "MNG_TO_GNSS_CMD_ID__ASW_", vt_mod_bit(VT_MOD_ID_GNSS)};
const req_family kFamilyMisc = {"misc", VT_MOD_ID_MISC, 0, "MNG_TO_MISC_CMD_ID__ASW_", vt_mod_bit(VT_MOD_ID_MISC)};

namespace
{
// Command ids must be below this; check_row refuses id 0, so slot 0 stays empty.
constexpr uint32_t kCmdSlots = 456;
constexpr uint32_t kTypeSlots = MNG_ACTION_TYPE_NUM;
// With all 16 pool slots in use, a further large forwarded request is answered 2.
constexpr uint32_t kKeptSlots = 16;

// A row together with the family of the table it came from; a null row marks an empty slot.
struct row_ref {
    const req_row *row;
    const req_family *family;
};

// Command id -> row, and action type -> row: filled once at registration.
row_ref g_by_cmd[kCmdSlots] = {};
row_ref g_by_type[kTypeSlots] = {};
// Action type per forwarded command id; 0 means none, since types are handed out from 1.
uint32_t g_type_of_cmd[kCmdSlots] = {};
// Next action type to try; registration skips the types the manager owns itself.
uint32_t g_next_type = 1;

// Requests too large for an action's private area, kept whole until the
// forwarded request ends.
struct kept_slot {
    // Set by kept_take, cleared by finish_action or by a failing run_forward.
    bool used;
    uint8_t data[kReqKeptMax];
};
kept_slot g_kept[kKeptSlots] = {};

uint32_t g_in_flight = 0; // engine actions of forwarded requests not yet ended

// ctx.param points here, so each new request overwrites the last; run_forward copies what it must
// keep.
uint8_t g_param[VT_CMD_DAT_MAX];   // request parameter, zero-padded
uint8_t g_payload[VT_CMD_DAT_MAX]; // outgoing payloads

// True for an action type in kMngOwnedActionTypes, which registration must not hand to a row.
bool owned_type(uint32_t t)
{
    return std::find(std::begin(kMngOwnedActionTypes), std::end(kMngOwnedActionTypes), t) !=
           std::end(kMngOwnedActionTypes);
}

// The system's handler names for log lines, built only for lines that are
// written: "cgi_to_mng_cmd__get_pdop_mask__parser",
// "mng_action__cgi_set_pdop_mask__answer".
struct fn_name {
    char text[96];
    // snprintf cuts a name longer than 95 characters.
    fn_name(const row_ref &r, bool action, const char *suffix)
    {
        if (action) {
            snprintf(text, sizeof(text), "mng_action__%s_%s__%s", r.family->name, r.row->verb, suffix);
        } else {
            snprintf(text, sizeof(text), "%s_to_mng_cmd__%s__%s", r.family->name, r.row->verb, suffix);
        }
    }
};

// Example: a cgi setting row with no answer id of its own answers under 105, the cgi family's
// set-result id.
uint32_t answer_id_of(const row_ref &r)
{
    return r.row->answer_id != 0 ? r.row->answer_id : r.family->set_result_id;
}

bool is_setting(const req_row &row)
{
    return row.shape == REQ_FWD_SET || row.shape == REQ_SET;
}

bool is_forward(const req_row &row)
{
    return row.shape == REQ_FWD_SET || row.shape == REQ_FWD_QUERY;
}

// Copies at most len-1 characters, raising ASCII a-z; a null input gives an empty string.
void upper(const char *in, char *out, size_t len)
{
    size_t i = 0;
    for (; in != nullptr && in[i] != '\0' && i + 1 < len; ++i) {
        out[i] = static_cast<char>(in[i] >= 'a' && in[i] <= 'z' ? in[i] - 32 : in[i]);
    }
    out[i] = '\0';
}

// Returns -1 on a failed send, logged under the row's answer name when answer_id is the row's own
// id and under SET_RESULT otherwise.
int send_answer(uint32_t mod, uint32_t act_id, const row_ref &r, uint32_t answer_id, const void *data, uint32_t len)
{
    if (manager_answer_command_send(mod, act_id, answer_id, data, len) != 0) {
        char fam[8];
        upper(r.family->name, fam, sizeof(fam));
        const char *name = r.row != nullptr && r.row->answer_name != nullptr && answer_id == r.row->answer_id
                               ? r.row->answer_name
                               : "SET_RESULT";
        VT_LOG(VT_LOG_ERROR, "mng_to_%s_answer_command_send MNG_TO_%s_CMD_ID__ASW_%s failure\n", r.family->name, fam,
               name);
        return -1;
    }
    return 0;
}

// Answer the failure of a request: the result word for a setting, zeros of
// the answer's size for a query.
void answer_failure(uint32_t mod, uint32_t act_id, const row_ref &r, uint32_t result)
{
    if (r.row->no_answer) {
        return;
    }
    if (is_setting(*r.row)) {
        send_answer(mod, act_id, r, answer_id_of(r), &result, 4);
    } else {
        // Example: a failing query row with answer_len 24 gets 24 zero bytes.
        std::memset(g_payload, 0, r.row->answer_len);
        send_answer(mod, act_id, r, answer_id_of(r), g_payload, r.row->answer_len);
    }
}

// A forwarded request that could not be passed on: 2, under the row's own id
// for that case when it names one.
void answer_not_passed_on(uint32_t mod, uint32_t act_id, const row_ref &r)
{
    // With no dedicated id this falls back to answer_failure, so a forwarded query gets zeros
    // rather than the result word.
    if (r.row->unsent_answer_id == 0) {
        answer_failure(mod, act_id, r, 2);
        return;
    }
    const uint32_t result = 2;
    send_answer(mod, act_id, r, r.row->unsent_answer_id, &result, 4);
}

// Requester of a shared-device-set request; false when it is refused.
bool dev_requester(const row_ref &r, uint32_t mod)
{
    // A row open to any module accepts 1..VT_MOD_ID_MAX; any other row accepts only dsm, ui and
    // cgi.
    bool ok = r.row->any_module ? (mod >= 1 && mod <= VT_MOD_ID_MAX)
                                : (mod == VT_MOD_ID_DSM || mod == VT_MOD_ID_UI || mod == VT_MOD_ID_CGI);
    if (!ok && vt_log_enabled(VT_LOG_DEBUG)) {
        vt_log(VT_LOG_DEBUG, "%s %d : unsupport mod id%d \n", fn_name(r, false, "parser").text, __LINE__,
               static_cast<int>(mod));
    }
    return ok;
}

// A read that is missing or fails still answers, with answer_len zero bytes; the return is always
// 0.
int run_query(const req_ctx &ctx, const row_ref &r)
{
    const req_row &row = *r.row;
    std::memset(g_payload, 0, row.answer_len);
    if (row.read == nullptr || row.read(g_payload, row.answer_len) != 0) {
        VT_LOG(VT_LOG_ERROR, "%s() error\n", row.read_name != nullptr ? row.read_name : row.verb);
        std::memset(g_payload, 0, row.answer_len);
    }
    send_answer(ctx.requester, ctx.act_id, r, answer_id_of(r), g_payload, row.answer_len);
    return 0;
}

// Answers 1 when the write succeeds and 2 otherwise; the after hook runs once the answer is sent
// and sees that same result.
int run_set(const req_ctx &ctx, const row_ref &r)
{
    const req_row &row = *r.row;
    uint32_t result = 2;
    if (row.write != nullptr && row.write(ctx.param, ctx.param_len) == 0) {
        result = 1;
    } else {
        VT_LOG(VT_LOG_ERROR, "%s( ) failure\n", row.write_name != nullptr ? row.write_name : row.verb);
    }
    // Only a successful write is passed on, as fwd_len bytes of the parameter cut or zero-padded.
    if (result == 1 && row.owner_mod != 0) {
        // Tell the module that shows the setting (no answer expected).
        std::memset(g_payload, 0, row.fwd_len);
        std::memcpy(g_payload, ctx.param, std::min(row.fwd_len, ctx.param_len));
        manager_ask_command_send(row.owner_mod, VT_ACT_ID_NONE, row.owner_cmd, g_payload, row.fwd_len);
    }
    send_answer(ctx.requester, ctx.act_id, r, answer_id_of(r), &result, 4);
    if (row.after != nullptr) {
        row.after(ctx, result);
    }
    return 0;
}

// The build hook may rewrite the payload, its length and the command; if it fails nothing is sent
// and after is not called. check_row requires no_answer here, so no answer is sent.
int run_notify(const req_ctx &ctx, const row_ref &r)
{
    const req_row &row = *r.row;
    uint32_t len = row.fwd_len;
    uint32_t cmd = row.owner_cmd;
    std::memset(g_payload, 0, len);
    std::memcpy(g_payload, ctx.param, std::min(len, ctx.param_len));
    if (row.build != nullptr && row.build(ctx, g_payload, &len, &cmd) != 0) {
        return -1;
    }
    manager_ask_command_send(row.owner_mod, VT_ACT_ID_NONE, cmd, g_payload, len);
    if (row.after != nullptr) {
        row.after(ctx, 1);
    }
    return 0;
}

// The engine sends the one answer a custom member asks for.
int run_custom(const req_ctx &ctx, const row_ref &r)
{
    const req_row &row = *r.row;
    req_reply reply = row.parser(ctx);
    // DROP returns -1, and DEFERRED or NONE return 0, all without calling after; the hook runs
    // only after an answer is sent, with the result word or 1.
    switch (reply.kind) {
    case REPLY_RESULT:
        send_answer(ctx.requester, ctx.act_id, r, answer_id_of(r), &reply.result, 4);
        break;
    case REPLY_PAYLOAD: {
        // A row of fixed size answers exactly that size; a variable one (0) the member's.
        uint32_t len = row.answer_len != 0 ? row.answer_len : std::min<uint32_t>(reply.len, VT_CMD_DAT_MAX);
        // A member that built its answer in g_payload only has the tail past its length zeroed;
        // any other buffer is copied in, cut to len. Example: answer_len 16 with reply.len 0 sends
        // 16 zero bytes.
        if (reply.data != g_payload) {
            std::memset(g_payload, 0, len);
            std::memcpy(g_payload, reply.data, std::min(len, reply.len));
        } else if (reply.len < len) {
            std::memset(g_payload + reply.len, 0, len - reply.len);
        }
        send_answer(ctx.requester, ctx.act_id, r, answer_id_of(r), g_payload, len);
        break;
    }
    case REPLY_DROP:
        return -1;
    case REPLY_DEFERRED:
    case REPLY_NONE:
        return 0;
    }
    if (row.after != nullptr) {
        row.after(ctx, reply.kind == REPLY_RESULT ? reply.result : 1);
    }
    return 0;
}

// Returns the first free slot, marked used, or -1 when all 16 are taken.
int kept_take()
{
    for (uint32_t i = 0; i < kKeptSlots; ++i) {
        if (!g_kept[i].used) {
            g_kept[i].used = true;
            return static_cast<int>(i);
        }
    }
    return -1;
}

// big is a pool index, or -1 when the request sits in the action's own kept area.
const uint8_t *kept_data(req_priv *priv)
{
    return priv->big >= 0 && priv->big < static_cast<int32_t>(kKeptSlots) ? g_kept[priv->big].data : priv->kept;
}

// Releases the timeout entry and the kept slot, then frees the action.
int finish_action(req_priv *priv, vt_action *act)
{
    // Balances the ++g_in_flight taken in run_forward.
    --g_in_flight;
    if (priv->big >= 0 && priv->big < static_cast<int32_t>(kKeptSlots)) {
        g_kept[priv->big].used = false;
        priv->big = -1;
    }
    return release_action_outtime(priv->entry, act);
}

// Order of steps: build the owner's payload, allocate and label the action, keep the request, arm
// the timeout with wait.first, then send. Each failure undoes the steps before it. A failed build
// or send answers as not passed on, a full pool answers 2, and a failed allocation or timeout
// entry sends no answer. Returns 0 once the request is in flight.
int run_forward(const req_ctx &ctx, const row_ref &r)
{
    const req_row &row = *r.row;
    uint32_t len = row.fwd_len;
    uint32_t cmd = row.owner_cmd;
    std::memset(g_payload, 0, len);
    std::memcpy(g_payload, ctx.param, std::min(len, ctx.param_len));
    if (row.build != nullptr && row.build(ctx, g_payload, &len, &cmd) != 0) {
        answer_not_passed_on(ctx.requester, ctx.act_id, r);
        return -1;
    }
    vt_action *act = nullptr;
    if (vt_action_allocate(&act) != 0) {
        vt_log(VT_LOG_ERROR, "%s %d : get_bt_info : action_allocate > err\n", fn_name(r, false, "parser").text,
               __LINE__);
        return -1;
    }
    ++g_in_flight;
    // engine_answer and engine_outtime find the row again through this type.
    act->type = g_type_of_cmd[row.cmd_id];
    act->req_cmd_id = ctx.cmd_id;
    act->req_act_id = ctx.act_id;
    auto *priv = vt_action_priv<req_priv>(act);
    priv->requester = ctx.requester;
    priv->big = -1;
    // param_len is req_len bounded by the packet, and check_row keeps req_len within kReqKeptMax,
    // so a pool slot always holds it.
    priv->kept_len = ctx.param_len;
    if (ctx.param_len > sizeof(priv->kept)) {
        // Registration made sure the request fits a pool slot.
        priv->big = kept_take();
        if (priv->big < 0) {
            VT_LOG(VT_LOG_ERROR, "no room to keep the %u-byte request %u\n", static_cast<unsigned>(ctx.param_len),
                   static_cast<unsigned>(ctx.cmd_id));
            --g_in_flight;
            vt_action_free(act);
            answer_failure(ctx.requester, ctx.act_id, r, 2);
            return -1;
        }
    }
    std::memcpy(const_cast<uint8_t *>(kept_data(priv)), ctx.param, ctx.param_len);
    priv->counter = 0;
    // Example: budget 30, first_step 10 and step 10 give 20; later expiries leave 10, then 0, and
    // the third expiry answers 3.
    if (row.wait.scheme == WAIT_BUDGET) {
        priv->counter = static_cast<int32_t>(row.wait.budget) - static_cast<int32_t>(row.wait.first_step);
    }
    if (vt_use_one_outtime_action(act->alloc_time, &act->act_id, &priv->entry) != 0) {
        vt_log(VT_LOG_ERROR, "%s %d : vt_use_one_outtime_action  cmd id : %d > err\n", fn_name(r, false, "parser").text,
               __LINE__, static_cast<int>(ctx.cmd_id));
        if (priv->big >= 0) {
            g_kept[priv->big].used = false;
        }
        --g_in_flight;
        vt_action_free(act);
        return -1;
    }
    // The first deadline is wait.first; engine_outtime rearms with wait.rearm.
    vt_chang_one_outtime_action(priv->entry, row.wait.first, &act->act_id);
    if (manager_ask_command_send(row.owner_mod, act->act_id, cmd, g_payload, len) != 0) {
        fn_name fn(r, false, "parser");
        char mod_up[8];
        upper(get_app_name(row.owner_mod), mod_up, sizeof(mod_up));
        vt_log(VT_LOG_ERROR, "%s %d : mng_to_%s_ask_command_send  MNG_TO_%s_CMD_ID__%s error \n", fn.text, __LINE__,
               get_app_name(row.owner_mod), mod_up, row.owner_cmd_name != nullptr ? row.owner_cmd_name : row.verb);
        if (vt_empty_one_outtime_action(priv->entry) != 0) {
            vt_log(VT_LOG_ERROR, "%s %d : vt_empty_one_outtime_action > err \n", fn.text, __LINE__);
        }
        if (priv->big >= 0) {
            g_kept[priv->big].used = false;
        }
        --g_in_flight;
        if (vt_action_free(act) != 0) {
            vt_log(VT_LOG_ERROR, "%s %d : vt_action_free > err \n", fn.text, __LINE__);
        }
        answer_not_passed_on(ctx.requester, ctx.act_id, r);
        return -1;
    }
    return 0;
}

// Handles the owning module's answer to a forwarded request: the action's type gives the row, and
// the answer goes to the requester and action id that run_forward saved.
int engine_answer(const uint8_t *pkg, vt_action *act)
{
    if (act == nullptr || act->type >= kTypeSlots || g_by_type[act->type].row == nullptr) {
        VT_LOG(VT_LOG_ERROR, "parameter error\n");
        return -1;
    }
    const row_ref &r = g_by_type[act->type];
    const req_row &row = *r.row;
    if (act->type != g_type_of_cmd[row.cmd_id]) {
        vt_log(VT_LOG_ERROR, "%s %d : action type is wrong : %d\n", fn_name(r, true, "answer").text, __LINE__,
               static_cast<int>(act->type));
        return -1;
    }
    const uint8_t *dat = nullptr;
    uint32_t len = 0;
    if (get_cmd_dat(pkg, &dat) != 0 || get_cmd_len(pkg, &len) != 0) {
        vt_log(VT_LOG_ERROR, "%s %d : get_cmd_dat  get_gnss_data_asw_cmd error\n", fn_name(r, true, "answer").text,
               __LINE__);
        return -1;
    }
    len = std::min<uint32_t>(len, VT_CMD_DAT_MAX);
    auto *priv = vt_action_priv<req_priv>(act);
    uint32_t requester = std::min<uint32_t>(priv->requester, VT_MOD_ID_MAX);
    // A forwarded setting stores the kept request through write only when the owner answered 1,
    // then passes the owner's result on unchanged.
    if (row.shape == REQ_FWD_SET) {
        uint32_t result = 0; // a short answer reads as zero
        std::memcpy(&result, dat, std::min<uint32_t>(len, 4));
        const uint8_t *kept = kept_data(priv);
        if (result == 1 && row.write != nullptr && row.write(kept, priv->kept_len) != 0) {
            vt_log(VT_LOG_ERROR, "%s %d : %s( ) failure\n", fn_name(r, true, "answer").text, __LINE__,
                   row.write_name != nullptr ? row.write_name : row.verb);
            if (row.store_fail_waits) {
                return 0; // the action keeps its deadline, which answers 3
            }
        }
        send_answer(requester, act->req_act_id, r, answer_id_of(r), &result, 4);
        if (row.after != nullptr) {
            // The hook sees the kept request before the action and its slot are freed.
            req_ctx ctx = {&row, pkg, act->req_act_id, act->req_cmd_id, requester, kept, priv->kept_len};
            row.after(ctx, result);
        }
        finish_action(priv, act);
        return 0;
    }
    // A forwarded query relays the owner's bytes, cut or zero-padded to answer_len.
    std::memset(g_payload, 0, row.answer_len);
    std::memcpy(g_payload, dat, std::min(len, row.answer_len));
    send_answer(requester, act->req_act_id, r, answer_id_of(r), g_payload, row.answer_len);
    return finish_action(priv, act);
}

// Runs when an action's deadline expires: it either rearms with wait.rearm or answers 3 and ends
// the action.
int engine_outtime(vt_action *act, uint32_t entry)
{
    if (act == nullptr || act->type >= kTypeSlots || g_by_type[act->type].row == nullptr) {
        VT_LOG(VT_LOG_ERROR, "parameter error\n");
        return -1;
    }
    const row_ref &r = g_by_type[act->type];
    const req_row &row = *r.row;
    bool debug = vt_log_enabled(VT_LOG_DEBUG);
    if (debug) {
        vt_log(VT_LOG_DEBUG, "%s %d : process outtime %d | %d \n", fn_name(r, true, "outtime").text, __LINE__,
               static_cast<int>(act->type), static_cast<int>(entry));
    }
    auto *priv = vt_action_priv<req_priv>(act);
    // Retry: counter starts at 0 and rearms while it is 0, 1 or 2, so the fourth expiry, after
    // wait.first and three rearms, answers 3.
    if (row.wait.scheme == WAIT_RETRY && priv->counter <= 2) {
        if (debug) {
            vt_log(VT_LOG_DEBUG, "%s %d : _+_+outtime count %d\n", fn_name(r, true, "outtime").text, __LINE__,
                   static_cast<int>(priv->counter));
        }
        ++priv->counter;
        vt_chang_one_outtime_action(entry, row.wait.rearm, &act->act_id);
        return 0;
    }
    if (row.wait.scheme == WAIT_BUDGET && priv->counter >= 1) {
        vt_chang_one_outtime_action(entry, row.wait.rearm, &act->act_id);
        priv->counter -= row.wait.step;
        return 0;
    }
    uint32_t requester = std::min<uint32_t>(priv->requester, VT_MOD_ID_MAX);
    answer_failure(requester, act->req_act_id, r, 3);
    // finish_action releases priv->entry, so it is set to the entry that just fired.
    priv->entry = entry;
    finish_action(priv, act);
    return 0;
}

// Row checks, one rule each; the first failing rule names the row.
bool check_row(const req_row &row, const req_family &fam, char *why, uint32_t why_len)
{
    auto bad = [&](const char *what) {
        snprintf(why, why_len, "command table %s: row %u (%s): %s", fam.name, static_cast<unsigned>(row.cmd_id),
                 row.verb != nullptr ? row.verb : "?", what);
        return false;
    };
    if (row.cmd_id == 0 || row.cmd_id >= kCmdSlots) {
        return bad("command id out of range");
    }
    if (row.verb == nullptr || row.verb[0] == '\0') {
        return bad("no verb");
    }
    if (row.answer_len > VT_CMD_DAT_MAX || row.fwd_len > VT_CMD_DAT_MAX || row.req_len > VT_CMD_DAT_MAX) {
        return bad("a size exceeds a packet's 7168 data bytes");
    }
    if (row.no_answer && (row.answer_id != 0 || row.answer_len != 0)) {
        return bad("a row that is never answered names an answer");
    }
    // A row with a layout must be answered, and the layout must cover exactly answer_len bytes.
    if (row.answer_layout != nullptr) {
        char fault[128];
        if (row.no_answer || row.answer_layout->size != row.answer_len) {
            return bad("the answer layout's size differs from the answer size");
        }
        if (req_layout_check(*row.answer_layout, fault, sizeof(fault)) != 0) {
            return bad(fault);
        }
    }
    switch (row.shape) {
    case REQ_QUERY:
        if (row.read == nullptr || row.answer_len == 0) {
            return bad("a query needs a read and an answer size");
        }
        break;
    case REQ_SET:
        if (row.write == nullptr || row.answer_len != 4) {
            return bad("a setting needs a write and a 4-byte answer");
        }
        if (row.owner_mod != 0 && (row.owner_mod > VT_MOD_ID_MAX || row.owner_cmd == 0)) {
            return bad("a setting's notified module needs a module and a command");
        }
        break;
    case REQ_FWD_SET:
    case REQ_FWD_QUERY:
        if (row.owner_mod == 0 || row.owner_mod > VT_MOD_ID_MAX || row.owner_cmd == 0) {
            return bad("a forwarded row needs an owning module and command");
        }
        // Every forwarded row needs a first wait, a retry row also needs a rearm, and a budget row
        // also needs a budget and a step.
        if (row.wait.first == 0 || (row.wait.scheme == WAIT_RETRY && row.wait.rearm == 0) ||
            (row.wait.scheme == WAIT_BUDGET && (row.wait.budget == 0 || row.wait.step == 0))) {
            return bad("a forwarded row needs its wait scheme");
        }
        if (row.shape == REQ_FWD_SET && row.answer_len != 4) {
            return bad("a forwarded setting answers a 4-byte result");
        }
        if (row.shape == REQ_FWD_QUERY && row.answer_len == 0) {
            return bad("a forwarded query needs an answer size");
        }
        // Keeps run_forward's copy of the request within one pool slot.
        if (row.req_len > kReqKeptMax) {
            return bad("the request is larger than an action can keep");
        }
        break;
    case REQ_NOTIFY:
        if (row.owner_mod == 0 || row.owner_mod > VT_MOD_ID_MAX || row.owner_cmd == 0 || !row.no_answer) {
            return bad("a notification needs a module and a command, and no answer");
        }
        break;
    case REQ_CUSTOM:
        if (row.parser == nullptr) {
            return bad("a custom row needs its parser");
        }
        // A custom row with no answer id answers under the family's set-result id, so its answer
        // must be the 4-byte result.
        if (!row.no_answer && row.answer_id == 0 && row.answer_len != 4) {
            return bad("a custom row answers a set result (4 bytes), names its answer id, or is never answered");
        }
        break;
    case REQ_NO_PARSER:
        break;
    }
    return true;
}
} // namespace

// Entry point for every registered command: finds the row by id, builds the context and dispatches
// on shape. Returns -1 for an unknown id, an unreadable packet, a refused requester or a no-parser
// row.
int req_engine_parser(const uint8_t *pkg)
{
    uint32_t cmd_id = 0;
    get_cmd_id(pkg, &cmd_id);
    if (cmd_id >= kCmdSlots || g_by_cmd[cmd_id].row == nullptr) {
        VT_LOG(VT_LOG_ERROR, "command invalid : cmd = %d\n", static_cast<int>(cmd_id));
        return -1;
    }
    const row_ref &r = g_by_cmd[cmd_id];
    const req_row &row = *r.row;
    if (vt_log_enabled(VT_LOG_DEBUG)) {
        char words[64];
        snprintf(words, sizeof(words), "%s", row.verb);
        std::replace(words, words + strlen(words), '_', ' ');
        vt_log(VT_LOG_DEBUG, "%s %d : %s request mng to %s\n", fn_name(r, false, "parser").text, __LINE__,
               r.family->name, words);
    }

    const uint8_t *dat = nullptr;
    uint32_t len = 0;
    if (get_cmd_dat(pkg, &dat) != 0 || get_cmd_len(pkg, &len) != 0) {
        vt_log(VT_LOG_ERROR, "%s %d : get_cmd_dat  %s_ask_cmd error\n", fn_name(r, false, "parser").text, __LINE__,
               row.verb);
        return -1;
    }
    req_ctx ctx{};
    ctx.row = &row;
    ctx.pkg = pkg;
    ctx.cmd_id = cmd_id;
    if (get_cmd_act_id(pkg, &ctx.act_id) != 0) {
        vt_log(VT_LOG_ERROR, "%s %d : get_cmd_id  %s_ask_cmd error\n", fn_name(r, false, "parser").text, __LINE__,
               row.verb);
        return -1;
    }
    len = std::min<uint32_t>(len, VT_CMD_DAT_MAX);
    uint32_t offset = 0;
    ctx.requester = r.family->requester;
    // The shared device family has requester 0: the first 4 request bytes name the asking module,
    // and the parameter starts after them.
    if (r.family->requester == 0) {
        uint32_t mod = 0; // missing bytes read as zero
        std::memcpy(&mod, dat, std::min<uint32_t>(len, 4));
        if (!dev_requester(r, mod)) {
            return -1;
        }
        ctx.requester = mod;
        offset = 4;
    }
    // The parameter, bounded by cmd_len: bytes the request lacks read as zero.
    uint32_t avail = len > offset ? len - offset : 0;
    // Example: a dev row with req_len 8 and a 6-byte packet gives offset 4, avail 2 and want 8, so
    // two bytes are copied, six are zero and param_len is 8.
    uint32_t want = std::min<uint32_t>(row.req_len, VT_CMD_DAT_MAX - offset);
    std::memset(g_param, 0, want);
    std::memcpy(g_param, dat + offset, std::min(avail, want));
    ctx.param = g_param;
    ctx.param_len = want;

    // A row that changes the modem stops the 3G start-up process before it runs.
    if (row.modem_change) {
        stop_3g_init_proccess();
    }
    switch (row.shape) {
    case REQ_QUERY:
        return run_query(ctx, r);
    case REQ_SET:
        return run_set(ctx, r);
    case REQ_FWD_SET:
    case REQ_FWD_QUERY:
        return run_forward(ctx, r);
    case REQ_NOTIFY:
        return run_notify(ctx, r);
    case REQ_CUSTOM:
        return run_custom(ctx, r);
    case REQ_NO_PARSER:
        break;
    }
    return -1;
}

// An explicit layout wins. Otherwise a 4-byte answer of a setting, or of a custom row answering
// the set result, gets the result layout, and any other row gets none.
const req_layout *req_answer_layout(const req_row &row)
{
    if (row.answer_layout != nullptr || row.no_answer || row.answer_len != 4) {
        return row.answer_layout;
    }
    bool result = row.shape == REQ_SET || row.shape == REQ_FWD_SET || (row.shape == REQ_CUSTOM && row.answer_id == 0);
    return result ? &kLayoutResult : nullptr;
}

// Checks every row of every table and refuses an id used twice, naming both verbs; it stops at the
// first fault, with why filled in.
int req_engine_check(const req_table *const *tables, uint32_t count, char *why, uint32_t why_len)
{
    const req_row *seen[kCmdSlots] = {};
    for (uint32_t t = 0; t < count; ++t) {
        const req_table &tab = *tables[t];
        for (uint32_t i = 0; i < tab.count; ++i) {
            const req_row &row = tab.rows[i];
            if (!check_row(row, *tab.family, why, why_len)) {
                return -1;
            }
            if (seen[row.cmd_id] != nullptr) {
                snprintf(why, why_len, "command table %s: row %u (%s): id already taken by %s", tab.family->name,
                         static_cast<unsigned>(row.cmd_id), row.verb, seen[row.cmd_id]->verb);
                return -1;
            }
            seen[row.cmd_id] = &row;
        }
    }
    return 0;
}

// Nothing is registered unless every table passes req_engine_check first.
int req_engine_register(const req_table *const *tables, uint32_t count)
{
    char why[192];
    if (req_engine_check(tables, count, why, sizeof(why)) != 0) {
        VT_LOG(VT_LOG_ERROR, "%s\n", why);
        return -1;
    }
    for (uint32_t t = 0; t < count; ++t) {
        const req_table &tab = *tables[t];
        for (uint32_t i = 0; i < tab.count; ++i) {
            const req_row &row = tab.rows[i];
            // Who may ask comes from the family (any peer for a row open to every module).
            uint32_t senders = tab.family->senders;
            // A row open to any module may be sent by each module from 1 to VT_MOD_ID_MAX.
            if (row.any_module) {
                senders = 0;
                for (uint32_t m = 1; m <= VT_MOD_ID_MAX; ++m) {
                    senders |= vt_mod_bit(m);
                }
            }
            if (register_cmd_parser(VT_MOD_ID_MNG, row.cmd_id, row.shape == REQ_NO_PARSER ? nullptr : req_engine_parser,
                                    senders) != 0) {
                VT_LOG(VT_LOG_ERROR, "command table %s: row %u (%s): id already taken by a hand registration\n",
                       tab.family->name, static_cast<unsigned>(row.cmd_id), row.verb);
                return -1;
            }
            g_by_cmd[row.cmd_id] = {&row, tab.family};
            if (!is_forward(row)) {
                continue;
            }
            // Only forwarded rows get an action type; types in kMngOwnedActionTypes are skipped,
            // and running past MNG_ACTION_TYPE_NUM fails registration.
            while (g_next_type < kTypeSlots && owned_type(g_next_type)) {
                ++g_next_type;
            }
            uint32_t type = g_next_type++;
            if (type >= kTypeSlots || register_action_type(VT_MOD_ID_MNG, type, engine_answer, engine_outtime) != 0) {
                VT_LOG(VT_LOG_ERROR, "command table %s: row %u (%s): no free action type (%u)\n", tab.family->name,
                       static_cast<unsigned>(row.cmd_id), row.verb, static_cast<unsigned>(type));
                return -1;
            }
            g_type_of_cmd[row.cmd_id] = type;
            g_by_type[type] = {&row, tab.family};
        }
    }
    return 0;
}

// 0 when the id has no forwarded row or is out of range.
uint32_t req_engine_action_type(uint32_t cmd_id)
{
    return cmd_id < kCmdSlots ? g_type_of_cmd[cmd_id] : 0;
}

// An out-of-range id gives a null row and leaves *family untouched; an unregistered id gives a
// null row and a null family.
const req_row *req_engine_row(uint32_t cmd_id, const req_family **family)
{
    if (cmd_id >= kCmdSlots) {
        return nullptr;
    }
    if (family != nullptr) {
        *family = g_by_cmd[cmd_id].family;
    }
    return g_by_cmd[cmd_id].row;
}

uint32_t req_engine_in_flight()
{
    return g_in_flight;
}

uint32_t req_engine_kept_in_use()
{
    return static_cast<uint32_t>(
        std::count_if(std::begin(g_kept), std::end(g_kept), [](const kept_slot &k) { return k.used; }));
}

// Forgets every row, type and kept slot, restarts types at 1 and zeroes the in-flight count.
void req_engine_reset()
{
    std::fill(std::begin(g_by_cmd), std::end(g_by_cmd), row_ref{});
    std::fill(std::begin(g_by_type), std::end(g_by_type), row_ref{});
    std::fill(std::begin(g_type_of_cmd), std::end(g_type_of_cmd), 0u);
    for (auto &k : g_kept) {
        k.used = false;
    }
    g_next_type = 1;
    g_in_flight = 0;
}

int req_answer(const req_ctx &ctx, uint32_t answer_id, const void *data, uint32_t len)
{
    // check_row refuses id 0, so slot 0 is never registered and an out-of-range id falls through
    // to the plain send, which logs no failure.
    row_ref r = {ctx.row, g_by_cmd[ctx.cmd_id < kCmdSlots ? ctx.cmd_id : 0].family};
    if (r.family == nullptr || r.row == nullptr) {
        return manager_answer_command_send(ctx.requester, ctx.act_id, answer_id, data, len);
    }
    return send_answer(ctx.requester, ctx.act_id, r, answer_id, data, len);
}

int req_answer_result(const req_ctx &ctx, uint32_t result)
{
    const req_family *fam = ctx.cmd_id < kCmdSlots ? g_by_cmd[ctx.cmd_id].family : nullptr;
    // Uses the row's own answer id, else the family's set-result id, else 0.
    uint32_t id =
        ctx.row != nullptr && ctx.row->answer_id != 0 ? ctx.row->answer_id : (fam != nullptr ? fam->set_result_id : 0);
    return req_answer(ctx, id, &result, 4);
}

int req_notify(uint32_t owner_mod, uint32_t owner_cmd, const void *payload, uint32_t len)
{
    return manager_ask_command_send(owner_mod, VT_ACT_ID_NONE, owner_cmd, payload, len);
}

// 105 is kFamilyCgi's set-result id; no row is involved, so a failure is logged under the fixed
// name.
int answer_cgi_set_result(uint32_t act_id, uint32_t result)
{
    if (manager_answer_command_send(VT_MOD_ID_CGI, act_id, 105, &result, 4) != 0) {
        VT_LOG(VT_LOG_ERROR, "mng_to_cgi_answer_command_send  MNG_TO_CGI_CMD_ID__ASW_SET_RESULT error \n");
        return -1;
    }
    return 0;
}

// 52 is kFamilyUi's set-result id.
int answer_ui_set_result(uint32_t act_id, uint32_t result)
{
    if (manager_answer_command_send(VT_MOD_ID_UI, act_id, 52, &result, 4) != 0) {
        VT_LOG(VT_LOG_ERROR, "mng_to_ui_answer_command_send  MNG_TO_UI_CMD_ID__ASW_SET_RESULT error \n");
        return -1;
    }
    return 0;
}
