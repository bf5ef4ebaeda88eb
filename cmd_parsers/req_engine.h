// Request-handling engine. Every incoming command id is one row of a family
// table; the engine runs the row's shape (direct query, direct setting,
// forwarded setting or query with its wait scheme, notification) so that a new
// command is a new row. Members that do more than their shape name their own
// parser in the row and use the engine's helpers.
#pragma once
#include <cstdint>

#include "cmd_parsers/req_layout.h"
#include "framework/vt_action.h"
#include "framework/vt_command.h"

enum req_shape : uint8_t {
    REQ_QUERY,     // answer at once from an accessor (zeros when it fails)
    REQ_SET,       // store with an accessor, answer 1/2 (optionally notify a module first)
    REQ_FWD_SET,   // forward to the owning module, store its agreed value, relay its result
    REQ_FWD_QUERY, // forward to the owning module, relay its payload
    REQ_NOTIFY,    // pass the request on with VT_ACT_ID_NONE, no answer
    REQ_CUSTOM,    // the row's own parser
    REQ_NO_PARSER, // registered without a parser function
};

enum req_wait_scheme : uint8_t { WAIT_SINGLE, WAIT_RETRY, WAIT_BUDGET };

// Waits in ticks of 100 ms. single: first. counted retry: first, then up to
// three re-arms of `rearm`. budget: first, budget, first_step, rearm, step.
struct req_wait {
    req_wait_scheme scheme;
    uint16_t first;
    uint16_t rearm;
    uint16_t budget;
    uint16_t first_step;
    uint16_t step;
};
constexpr req_wait wait_single(uint16_t n)
{
    return {WAIT_SINGLE, n, 0, 0, 0, 0};
}
constexpr req_wait wait_retry(uint16_t first, uint16_t rearm)
{
    return {WAIT_RETRY, first, rearm, 0, 0, 0};
}
constexpr req_wait wait_budget(uint16_t first, uint16_t budget, uint16_t step)
{
    return {WAIT_BUDGET, first, step, budget, step, step};
}
constexpr req_wait wait_budget5(uint16_t first, uint16_t budget, uint16_t first_step, uint16_t rearm, uint16_t step)
{
    return {WAIT_BUDGET, first, rearm, budget, first_step, step};
}

struct req_family {
    const char *name;          // "cgi", "dsm", "ui", "dev"
    uint32_t requester;        // module answered; 0: named by the request's first word
    uint32_t set_result_id;    // 105, 99, 52, 2
    const char *answer_prefix; // "MNG_TO_CGI_CMD_ID__ASW_"
    uint32_t senders;          // vt_mod_bit of the modules that may ask (rows with any_module: every peer)
};

extern const req_family kFamilyCgi, kFamilyDsm, kFamilyUi, kFamilyDev, kFamilyFile, kFamilyGnss, kFamilyMisc;

// Accessor adapters: fill / take exactly `len` bytes of the wire value.
using req_read_fn = int (*)(uint8_t *out, uint32_t len);
using req_write_fn = int (*)(const uint8_t *in, uint32_t len);

struct req_row;

// What a hook sees of the request being served.
struct req_ctx {
    const req_row *row;
    const uint8_t *pkg; // the packet, still in its ring slot
    uint32_t act_id;    // the requester's act_id
    uint32_t cmd_id;
    uint32_t requester;   // module the answer goes to
    const uint8_t *param; // request parameter (after the module word for dev), zero-padded
    uint32_t param_len;   // row's req_len
};

// Hook that builds a forwarded payload; may choose another owning command.
// Returns 0, or -1 to refuse the request (answered with 2 or zeros).
using req_build_fn = int (*)(const req_ctx &ctx, uint8_t *out, uint32_t *len, uint32_t *owner_cmd);
using req_after_fn = void (*)(const req_ctx &ctx, uint32_t result);

// What a custom member tells the engine to answer. The engine sends the one
// answer with the row's answer id; a member never sends it itself.
enum req_reply_kind : uint8_t {
    REPLY_RESULT,   // a result word (1 done, 2 refused, 4 file failed...)
    REPLY_PAYLOAD,  // a query payload, zero-padded or cut to the row's answer size
    REPLY_DEFERRED, // an action answers later (from its answer or timeout handler)
    REPLY_NONE,     // never answered: reboot, power off, notifications, reports
    REPLY_DROP,     // malformed request or no resources: no answer, logged by the member
};
struct req_reply {
    req_reply_kind kind;
    uint32_t result;
    const void *data;
    uint32_t len;
};
constexpr req_reply reply_result(uint32_t result)
{
    return {REPLY_RESULT, result, nullptr, 0};
}
constexpr req_reply reply_payload(const void *data, uint32_t len)
{
    return {REPLY_PAYLOAD, 0, data, len};
}
constexpr req_reply reply_deferred()
{
    return {REPLY_DEFERRED, 0, nullptr, 0};
}
constexpr req_reply reply_none()
{
    return {REPLY_NONE, 0, nullptr, 0};
}
constexpr req_reply reply_drop()
{
    return {REPLY_DROP, 0, nullptr, 0};
}
using req_parser_fn = req_reply (*)(const req_ctx &ctx);

struct req_row {
    uint32_t cmd_id;
    const char *verb;
    req_shape shape;
    uint32_t req_len;        // parameter bytes taken from the request
    uint32_t answer_id;      // 0: the family's set-result id
    uint32_t answer_len;     // answer payload size (4 for a result word)
    const char *answer_name; // for log lines, e.g. "PDOP_MASK"
    req_read_fn read;
    const char *read_name;
    req_write_fn write;
    const char *write_name;
    uint32_t owner_mod; // forwarded / notified module
    uint32_t owner_cmd;
    uint32_t fwd_len; // forwarded payload size
    const char *owner_cmd_name;
    req_wait wait;
    req_build_fn build;              // optional payload builder
    req_after_fn after;              // optional side effect after the answer
    req_parser_fn parser;            // REQ_CUSTOM
    bool any_module;                 // dev family: any requester 1..6
    bool no_answer;                  // never answered (answer_id and answer_len stay 0)
    bool store_fail_waits;           // REQ_FWD_SET: a failed store leaves the answer to the timer (3)
    bool modem_change;               // powers or dials the modem: a running modem init is stopped first
    uint32_t unsent_answer_id;       // forwarded rows: answer id of the 2 when it cannot be passed on (0: the row's)
    const req_layout *answer_layout; // fields of the answer payload (answer_len bytes), or none
};

// A row that powers or dials the modem: the user takes it over from the
// start-up's modem init, which is stopped before the row runs.
constexpr req_row modem_change(req_row row)
{
    row.modem_change = true;
    return row;
}

// A forwarded row whose "could not pass it on" answer has its own id.
constexpr req_row unsent_answer(uint32_t answer_id, req_row row)
{
    row.unsent_answer_id = answer_id;
    return row;
}

// A row whose answer payload has the fields of `layout`.
constexpr req_row with_layout(const req_layout &layout, req_row row)
{
    row.answer_layout = &layout;
    return row;
}

// The fields of a row's answer: its own layout, or the result word for the
// rows answered with a set result; nullptr when the payload has no layout.
const req_layout *req_answer_layout(const req_row &row);

struct req_table {
    const req_family *family;
    const req_row *rows;
    uint32_t count;
};

// The largest request a forwarded row may keep for its answer handler: the
// sensor record (460 bytes) is the biggest kept whole.
inline constexpr uint32_t kReqKeptMax = 512;

// Private area of an engine action. Requests up to `kept` bytes stay in the
// action; larger ones (cloud and sensor records) go to a slot of the engine's
// kept pool, named by `big`.
struct req_priv {
    uint32_t entry;
    int32_t counter;    // retry counter or remaining budget
    uint32_t requester; // module answered
    uint32_t kept_len;
    int32_t big; // kept-pool slot, or -1
    uint8_t kept[VT_MNG_ACTION_PRIV - 20];
};
static_assert(sizeof(req_priv) <= VT_MNG_ACTION_PRIV);

// Checks every row of the tables: ids in range and registered once, each
// shape with the fields it needs, sizes within a packet, kept requests that
// fit, answer layouts of the answer's size whose fields fit without overlap. Returns 0, or -1 with one line naming the
// first bad row in `why`.
int req_engine_check(const req_table *const *tables, uint32_t count, char *why, uint32_t why_len);
// Checks the tables, then registers every row's parser and every forwarded
// row's action type. Returns 0, or -1 after logging the bad row or the slot
// already taken (the manager then refuses to start).
int req_engine_register(const req_table *const *tables, uint32_t count);
// Action type of a registered row (0 when it has none).
uint32_t req_engine_action_type(uint32_t cmd_id);
// The registered row of a command id, and its family (nullptr when none).
const req_row *req_engine_row(uint32_t cmd_id, const req_family **family = nullptr);
// Forwarded requests whose action has not ended yet.
uint32_t req_engine_in_flight();
// Kept-pool slots in use (0 when every forwarded request has ended).
uint32_t req_engine_kept_in_use();
// Engine state back to empty (tests).
void req_engine_reset();

// Helpers for hand-written members and their action handlers (an action's
// answer comes later, outside the parser, so it is sent by these).
int req_answer(const req_ctx &ctx, uint32_t answer_id, const void *data, uint32_t len);
int req_answer_result(const req_ctx &ctx, uint32_t result);
// Pass a command on to a module with no action (a notification).
int req_notify(uint32_t owner_mod, uint32_t owner_cmd, const void *payload, uint32_t len);
int answer_cgi_set_result(uint32_t act_id, uint32_t result);
int answer_ui_set_result(uint32_t act_id, uint32_t result);

// The parser registered for every engine row (public for the fuzz target).
int req_engine_parser(const uint8_t *pkg);
