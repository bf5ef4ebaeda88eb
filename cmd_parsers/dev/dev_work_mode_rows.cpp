// Shared device set: the work-mode switch request. The switch answers itself
// when it ends; a request refused at once is answered here.
#include <cstring>
#include <iterator>

#include "action/work_mode.h"
#include "cmd_parsers/req_engine.h"
#include "cmd_parsers/req_tables.h"

namespace
{
constexpr uint32_t kRequestLen = sizeof(wm_request) - sizeof(uint32_t); // after the module word

req_reply dev_to_mng_cmd__set_receiver_work_mode__parser(const req_ctx &ctx)
{
    wm_request req{};
    req.module = ctx.requester;
    std::memcpy(reinterpret_cast<uint8_t *>(&req) + sizeof(uint32_t), ctx.param, kRequestLen);
    static wm_result refused{};
    refused.code = 0;
    refused.result = work_mode_switch_start(req, ctx.cmd_id, ctx.act_id, &refused.code);
    if (refused.result == 0) {
        return reply_deferred();
    }
    return reply_payload(&refused, sizeof(refused));
}

const req_row kDevWorkModeRows[] = {
    {.cmd_id = 447,
     .verb = "set_receiver_work_mode",
     .shape = REQ_CUSTOM,
     .req_len = kRequestLen,
     .answer_id = 28,
     .answer_len = sizeof(wm_result),
     .parser = dev_to_mng_cmd__set_receiver_work_mode__parser,
     .any_module = true},
};
} // namespace

const req_table kDevWorkModeTable = {&kFamilyDev, kDevWorkModeRows, std::size(kDevWorkModeRows)};
