// GNSS data query: the web, device-stream and panel twins of one request for
// a current sample, one small table each (their ids live in three families).
#include <cstring>
#include <iterator>

#include "action/dat_src_types.h"
#include "action/gnss_data_query.h"
#include "cmd_parsers/req_engine.h"
#include "cmd_parsers/req_layouts.h"
#include "cmd_parsers/req_tables.h"
#include "framework/vt_log.h"
#include "framework/vt_module_ids.h"

namespace
{
// The query of one twin: a data id outside 1..65 is answered at once, empty.
req_reply get_gnss_data(const req_ctx &ctx, gnss_query_twin twin)
{
    // One byte only because a C++ array cannot be empty; with length 0 none of it is copied, and
    // run_custom pads the answer with zeros to the row's DAT_SAMPLE_SIZE.
    static const uint8_t kEmpty[1] = {};
    uint32_t dat_id = 0;
    // The 4-byte parameter (req_len 4) is the data id.
    std::memcpy(&dat_id, ctx.param, sizeof(dat_id));
    if (!dat_id_valid(dat_id)) {
        VT_LOG(VT_LOG_ERROR, "pstGetGnssData.dat_id(%d) not valid\n", static_cast<int>(dat_id));
        return reply_payload(kEmpty, 0);
    }
    // The query answers later on its own, so it gets the twin, the requester, the row's answer id,
    // the ids to answer under and the row's first wait.
    gnss_query_requester req{twin, ctx.requester, ctx.row->answer_id, ctx.act_id, ctx.cmd_id, ctx.row->wait.first};
    int rc = gnss_data_query_start(req, dat_id);
    // 0 defers the answer to the query, -2 answers empty at once, and any other code drops the
    // request with no answer.
    return rc == 0 ? reply_deferred() : (rc == -2 ? reply_payload(kEmpty, 0) : reply_drop());
}

req_reply cgi_get_gnss_data(const req_ctx &ctx)
{
    return get_gnss_data(ctx, GNSS_QUERY_CGI);
}
req_reply dsm_get_gnss_data(const req_ctx &ctx)
{
    return get_gnss_data(ctx, GNSS_QUERY_DSM);
}
req_reply ui_get_gnss_data(const req_ctx &ctx)
{
    return get_gnss_data(ctx, GNSS_QUERY_UI);
}

// Every twin row forwards a 4-byte data id to gnss GET_DAT and expects a DAT_SAMPLE_SIZE answer;
// only the command id, the answer id and the first wait differ.
constexpr req_row query_row(uint32_t id, uint32_t answer_id, uint16_t first_wait, req_parser_fn fn)
{
    return {.cmd_id = id,
            .verb = "get_gnss_data",
            .shape = REQ_CUSTOM,
            .req_len = 4,
            .answer_id = answer_id,
            .answer_len = DAT_SAMPLE_SIZE,
            .answer_name = "OUTPUT_DAT",
            .owner_mod = VT_MOD_ID_GNSS,
            .owner_cmd = GNSS_CMD_GET_DAT,
            .fwd_len = 4,
            .owner_cmd_name = "GET_DAT",
            .wait = wait_single(first_wait),
            .parser = fn,
            .answer_layout = &kLayoutGnssDataAnswer};
}

const req_row kCgiQuery[] = {query_row(159, 100, 99, cgi_get_gnss_data)};
const req_row kDsmQuery[] = {query_row(263, 88, 80, dsm_get_gnss_data)};
const req_row kUiQuery[] = {query_row(279, 47, 80, ui_get_gnss_data)};
} // namespace

const req_table kCgiGnssQueryTable = {&kFamilyCgi, kCgiQuery, std::size(kCgiQuery)};
const req_table kDsmGnssQueryTable = {&kFamilyDsm, kDsmQuery, std::size(kDsmQuery)};
const req_table kUiGnssQueryTable = {&kFamilyUi, kUiQuery, std::size(kUiQuery)};
