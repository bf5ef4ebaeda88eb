// Row makers, one per shape, so that a family's table reads like the family's
// own list: query(26, "get_pdop_mask", 48, 1, "PDOP_MASK", RD(int32_t, conf_get_pdop_mask)).
#pragma once
#include "cmd_parsers/req_adapters.h"
#include "cmd_parsers/req_engine.h"

// A read or write hook with the accessor's name for the log lines.
// RD also carries the one-value layout of a scalar accessor's type.
struct rd {
    req_read_fn fn;
    const char *name;
    const req_layout *layout = nullptr;
};
struct wr {
    req_write_fn fn;
    const char *name;
};
// clang-format off
#define RD(T, fn) rd{req_read_value<T, fn>, #fn, req_value_layout<T>()}
#define RDF(fn) rd{fn, #fn}
#define WR(T, fn) wr{req_write_value<T, fn>, #fn}
#define WRF(fn) wr{fn, #fn}
// clang-format on
inline constexpr wr kNoWrite = {nullptr, nullptr};

// The owning module's command a forwarded row sends.
struct fwd {
    uint32_t mod;
    uint32_t cmd;
    uint32_t len;
    const char *name;
};

constexpr req_row query(uint32_t id, const char *verb, uint32_t answer_id, uint32_t answer_len, const char *name,
                        rd read)
{
    return {.cmd_id = id,
            .verb = verb,
            .shape = REQ_QUERY,
            .answer_id = answer_id,
            .answer_len = answer_len,
            .answer_name = name,
            .read = read.fn,
            .read_name = read.name,
            // a value cut to fewer bytes (a mask sent as one byte) names its own
            .answer_layout = read.layout != nullptr && read.layout->size == answer_len ? read.layout : nullptr};
}

// A query whose request names the record to read (a link, server, stream or port).
constexpr req_row query_of(uint32_t id, const char *verb, uint32_t req_len, uint32_t answer_id, uint32_t answer_len,
                           const char *name, req_parser_fn parser)
{
    return {.cmd_id = id,
            .verb = verb,
            .shape = REQ_CUSTOM,
            .req_len = req_len,
            .answer_id = answer_id,
            .answer_len = answer_len,
            .answer_name = name,
            .parser = parser};
}

constexpr req_row setting(uint32_t id, const char *verb, uint32_t req_len, wr write)
{
    return {.cmd_id = id,
            .verb = verb,
            .shape = REQ_SET,
            .req_len = req_len,
            .answer_len = 4,
            .write = write.fn,
            .write_name = write.name};
}

// answer_id 0: the family's set result.
constexpr req_row fwd_set(uint32_t id, const char *verb, uint32_t req_len, fwd to, req_wait wait, wr write = kNoWrite,
                          req_build_fn build = nullptr, req_after_fn after = nullptr, uint32_t answer_id = 0)
{
    return {.cmd_id = id,
            .verb = verb,
            .shape = REQ_FWD_SET,
            .req_len = req_len,
            .answer_id = answer_id,
            .answer_len = 4,
            .write = write.fn,
            .write_name = write.name,
            .owner_mod = to.mod,
            .owner_cmd = to.cmd,
            .fwd_len = to.len,
            .owner_cmd_name = to.name,
            .wait = wait,
            .build = build,
            .after = after};
}

constexpr req_row fwd_query(uint32_t id, const char *verb, uint32_t answer_id, uint32_t answer_len, const char *name,
                            fwd to, req_wait wait, req_build_fn build = nullptr)
{
    return {.cmd_id = id,
            .verb = verb,
            .shape = REQ_FWD_QUERY,
            .req_len = to.len,
            .answer_id = answer_id,
            .answer_len = answer_len,
            .answer_name = name,
            .owner_mod = to.mod,
            .owner_cmd = to.cmd,
            .fwd_len = to.len,
            .owner_cmd_name = to.name,
            .wait = wait,
            .build = build};
}

constexpr req_row notify(uint32_t id, const char *verb, fwd to)
{
    return {.cmd_id = id,
            .verb = verb,
            .shape = REQ_NOTIFY,
            .req_len = to.len,
            .owner_mod = to.mod,
            .owner_cmd = to.cmd,
            .fwd_len = to.len,
            .owner_cmd_name = to.name,
            .no_answer = true};
}

// A member that is never answered (reboot, power off, reports).
constexpr req_row silent(uint32_t id, const char *verb, uint32_t req_len, req_parser_fn parser)
{
    return {.cmd_id = id, .verb = verb, .shape = REQ_CUSTOM, .req_len = req_len, .parser = parser, .no_answer = true};
}
