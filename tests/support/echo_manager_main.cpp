// mng-echo-manager: a stand-in manager for the peer tools' tests. It runs the
// real module framework as module 0 under $MNG_ROOT with the three commands of
// echo_manager.h. "--ignore-term" makes it ignore SIGTERM (to test the
// fixture's SIGKILL fallback).
#include <csignal>
#include <cstdio>
#include <cstring>

#include "framework/vt_action.h"
#include "framework/vt_command.h"
#include "framework/vt_log.h"
#include "framework/vt_module.h"
#include "framework/vt_module_ids.h"
#include "framework/vt_outtime.h"
#include "framework/vt_parser.h"
#include "tests/support/echo_manager.h"

namespace
{
enum : uint32_t { FORWARD_TYPE = 1 };

struct forward_priv {
    uint32_t entry; // timeout entry, by the framework's convention
    uint32_t requester;
};

struct ask_view {
    uint32_t type, act_id, cmd_id, len;
    const uint8_t *dat;
};

ask_view view(const uint8_t *pkg)
{
    ask_view v{};
    get_cmd_type(pkg, &v.type);
    get_cmd_act_id(pkg, &v.act_id);
    get_cmd_id(pkg, &v.cmd_id);
    get_cmd_len(pkg, &v.len);
    get_cmd_dat(pkg, &v.dat);
    return v;
}

uint32_t word(const ask_view &v, uint32_t i)
{
    uint32_t w = 0;
    if (v.len >= (i + 1) * 4) {
        std::memcpy(&w, v.dat + i * 4, 4);
    }
    return w;
}

bool valid_peer(uint32_t id)
{
    return id >= 1 && id <= VT_MOD_ID_MAX;
}

int echo_parser(const uint8_t *pkg)
{
    ask_view v = view(pkg);
    uint32_t reply = word(v, 0);
    if (v.len < 4 || !valid_peer(reply) || v.len > VT_CMD_DAT_MAX - 8) {
        VT_LOG(VT_LOG_ERROR, "echo: bad request len %u reply %u\n", v.len, reply);
        return -1;
    }
    static uint8_t out[VT_CMD_DAT_MAX];
    uint32_t head[3] = {v.type, v.cmd_id, v.len};
    std::memcpy(out, head, sizeof(head));
    std::memcpy(out + 12, v.dat + 4, v.len - 4);
    return manager_answer_command_send(reply, v.act_id, ECHO_ANSWER, out, v.len + 8);
}

int answer_result(uint32_t requester, uint32_t act_id, uint32_t result)
{
    return manager_answer_command_send(requester, act_id, FORWARD_ANSWER, &result, 4);
}

int forward_parser(const uint8_t *pkg)
{
    ask_view v = view(pkg);
    uint32_t requester = word(v, 0), target = word(v, 1), target_cmd = word(v, 2), ticks = word(v, 3);
    if (v.len < 16 || !valid_peer(requester) || !valid_peer(target)) {
        VT_LOG(VT_LOG_ERROR, "forward: bad request len %u\n", v.len);
        return -1;
    }
    vt_action *act = nullptr;
    if (vt_action_start(FORWARD_TYPE, v.cmd_id, v.act_id, ticks, &act) != 0) {
        return answer_result(requester, v.act_id, FORWARD_RESULT_NOT_SENT);
    }
    auto *priv = vt_action_priv<forward_priv>(act);
    priv->requester = requester;
    if (manager_ask_command_send(target, act->act_id, target_cmd, v.dat + 16, v.len - 16) != 0) {
        release_action_outtime(priv->entry, act);
        return answer_result(requester, v.act_id, FORWARD_RESULT_NOT_SENT);
    }
    return 0;
}

int forward_answer(const uint8_t *pkg, vt_action *act)
{
    ask_view v = view(pkg);
    auto *priv = vt_action_priv<forward_priv>(act);
    manager_answer_command_send(priv->requester, act->req_act_id, FORWARD_ANSWER, v.dat, v.len);
    return release_action_outtime(priv->entry, act);
}

int forward_outtime(vt_action *act, uint32_t entry)
{
    auto *priv = vt_action_priv<forward_priv>(act);
    answer_result(priv->requester, act->req_act_id, FORWARD_RESULT_TIMEOUT);
    return release_action_outtime(entry, act);
}

int notify_parser(const uint8_t *pkg)
{
    ask_view v = view(pkg);
    uint32_t target = word(v, 0), cmd = word(v, 1);
    if (v.len < 8 || !valid_peer(target)) {
        VT_LOG(VT_LOG_ERROR, "notify: bad request len %u\n", v.len);
        return -1;
    }
    return manager_ask_command_send(target, VT_ACT_ID_NONE, cmd, v.dat + 8, v.len - 8);
}
} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--ignore-term") == 0) {
        signal(SIGTERM, SIG_IGN);
    }
    if (module_init(VT_MOD_ID_MNG, 456, 167, 392) != 0) {
        fprintf(stderr, "echo manager: module_init failed\n");
        return 1;
    }
    register_cmd_parser(VT_MOD_ID_MNG, ECHO_CMD, echo_parser);
    register_cmd_parser(VT_MOD_ID_MNG, FORWARD_CMD, forward_parser);
    register_cmd_parser(VT_MOD_ID_MNG, NOTIFY_CMD, notify_parser);
    register_action_type(VT_MOD_ID_MNG, FORWARD_TYPE, forward_answer, forward_outtime);
    printf("echo manager ready\n");
    fflush(stdout);
    module_run();
}
