/*
 * Starts the 3G dial chain for one request: deferred while it runs, answered 2 when the chain
 * returns -2, otherwise dropped.
 */
#include "cmd_parsers/req_dial_3g.h"

#include "action/dial_3g_chain.h"

req_reply req_dial_3g(const req_ctx &ctx, const req_family &family, bool on)
{
    const req_wait &w = ctx.row->wait;
    dial_3g_requester req{ctx.requester,
                          family.set_result_id,
                          ctx.act_id,
                          ctx.cmd_id,
                          {w.first, w.rearm, w.budget, w.first_step, w.step}};
    int rc = dial_3g_chain_start(req, on);
    return rc == 0 ? reply_deferred() : (rc == -2 ? reply_result(2) : reply_drop());
}
