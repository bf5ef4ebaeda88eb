// Shared device set: the work-mode switch request and the device-protocol
// response mode (set and read back). The switch answers itself when it ends; a request refused at
// once is answered here.
#include <cstring>
#include <iterator>

#include "action/work_mode.h"
#include "cmd_parsers/req_engine.h"
#include "cmd_parsers/req_layout.h"
#include "cmd_parsers/req_tables.h"
#include "conf/conf_accessors.h"
#include "framework/vt_module_ids.h"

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

// Senior mode and boot recovery, as stored and as dsm is told them.
struct dev_response_mode {
    uint32_t senior_mode;
    uint32_t boot_recovery;
};
static_assert(sizeof(dev_response_mode) == 8);
constexpr uint32_t kDsmSetResponseMode = 106;

int write_response_mode(const uint8_t *in, uint32_t)
{
    dev_response_mode m{};
    std::memcpy(&m, in, sizeof(m));
    return conf_set_vt_protocal_response_para(m.senior_mode, m.boot_recovery);
}

int read_response_mode(uint8_t *out, uint32_t)
{
    dev_response_mode m{};
    if (conf_get_vt_protocal_response_para(&m.senior_mode, &m.boot_recovery) != 0) {
        return -1;
    }
    std::memcpy(out, &m, sizeof(m));
    return 0;
}
// The stored pair goes back under answer id 5: the one free id of the set
// below its first query answer (6).
constexpr uint32_t kAnswerResponseMode = 5;

REQ_LAYOUT(kLayoutResponseMode, dev_response_mode, REQ_F(senior_mode), REQ_F(boot_recovery));
REQ_LAYOUT(kLayoutSwitchResult, wm_result, REQ_F(result), REQ_F(code));

const req_row kDevWorkModeRows[] = {
    {.cmd_id = 404,
     .verb = "set_vt_protocal_response_mode",
     .shape = REQ_SET,
     .req_len = sizeof(dev_response_mode),
     .answer_len = 4,
     .write = write_response_mode,
     .write_name = "conf_set_vt_protocal_response_para",
     .owner_mod = VT_MOD_ID_DSM,
     .owner_cmd = kDsmSetResponseMode,
     .fwd_len = sizeof(dev_response_mode)},
    {.cmd_id = 405,
     .verb = "get_vt_protocal_response_mode",
     .shape = REQ_QUERY,
     .answer_id = kAnswerResponseMode,
     .answer_len = sizeof(dev_response_mode),
     .answer_name = "VT_PROTOCAL_RESPONSE_MODE",
     .read = read_response_mode,
     .read_name = "conf_get_vt_protocal_response_para",
     .answer_layout = &kLayoutResponseMode},
    {.cmd_id = 447,
     .verb = "set_receiver_work_mode",
     .shape = REQ_CUSTOM,
     .req_len = kRequestLen,
     .answer_id = 28,
     .answer_len = sizeof(wm_result),
     .parser = dev_to_mng_cmd__set_receiver_work_mode__parser,
     .any_module = true,
     .answer_layout = &kLayoutSwitchResult},
};
} // namespace

const req_table kDevWorkModeTable = {&kFamilyDev, kDevWorkModeRows, std::size(kDevWorkModeRows)};
