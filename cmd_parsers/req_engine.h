// Request-handling engine. Every incoming command id is one row of a family
// table; the engine runs the row's shape (direct query, direct setting,
// forwarded setting or query with its wait scheme, notification) so that a new
// command is a new row. Members that do more than their shape name their own
// parser in the row and use the engine's helpers.
#pragma once
#include <cstdint>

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
};

extern const req_family kFamilyCgi, kFamilyDsm, kFamilyUi, kFamilyDev;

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
using req_parser_fn = int (*)(const req_ctx &ctx);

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
    req_build_fn build;   // optional payload builder
    req_after_fn after;   // optional side effect after the answer
    req_parser_fn parser; // REQ_CUSTOM
    bool any_module;      // dev family: any requester 1..6
};

struct req_table {
    const req_family *family;
    const req_row *rows;
    uint32_t count;
};

// Private area of an engine action.
struct req_priv {
    uint32_t entry;
    int32_t counter;    // retry counter or remaining budget
    uint32_t requester; // module answered
    uint32_t kept_len;
    uint8_t kept[VT_MNG_ACTION_PRIV - 16];
};
static_assert(sizeof(req_priv) <= VT_MNG_ACTION_PRIV);

// Register every row's parser and every forwarded row's action type.
void req_engine_register(const req_table *const *tables, uint32_t count);
// Action type of a registered row (0 when it has none).
uint32_t req_engine_action_type(uint32_t cmd_id);
// Engine state back to empty (tests).
void req_engine_reset();

// Types owned by long-lived actions elsewhere; the engine never assigns them.
// (publishing 126, init actions 128-136, base position 137, sensor query 138,
// work-mode switch 140, Wi-Fi share 143, port monitor 144, flush 157, alert
// mail 161, FTP push timer 162 and push 163, radio 165)
inline constexpr uint32_t kReservedActionTypes[] = {126, 128, 129, 130, 131, 132, 133, 134, 135, 136,
                                                    137, 138, 140, 143, 144, 157, 161, 162, 163, 165};

// Helpers for hand-written members.
int req_answer(const req_ctx &ctx, uint32_t answer_id, const void *data, uint32_t len);
int req_answer_result(const req_ctx &ctx, uint32_t result);
int req_forward(const req_ctx &ctx, uint32_t owner_mod, uint32_t owner_cmd, const void *payload, uint32_t len);
int answer_cgi_set_result(uint32_t act_id, uint32_t result);
int answer_ui_set_result(uint32_t act_id, uint32_t result);

// The parser registered for every engine row (public for the fuzz target).
int req_engine_parser(const uint8_t *pkg);
