// The commands of the test-only echo manager (echo_manager_main.cpp), a
// module-0 process on the real framework that the peer tools are tested
// against. Payload words are u32 in native byte order.
#pragma once
#include <cstdint>

enum : uint32_t {
    // ask [reply_mod][rest...] -> answer ECHO_ANSWER to reply_mod with the
    // ask's act_id and [cmd_type][cmd_id][cmd_len][rest...] as it arrived.
    ECHO_CMD = 10,
    ECHO_ANSWER = 110,
    // ask [requester][target][target_cmd][ticks][param...] -> the manager asks
    // target with target_cmd and param under an action armed `ticks` (100 ms
    // each); target's answer payload is relayed to requester as FORWARD_ANSWER
    // with the ask's act_id, or the result word 3 when the target stays silent.
    FORWARD_CMD = 11,
    FORWARD_ANSWER = 105,
    FORWARD_RESULT_TIMEOUT = 3,
    FORWARD_RESULT_NOT_SENT = 2,
    // ask [target][cmd][param...] -> the manager sends target an ask with
    // VT_ACT_ID_NONE (a notification); no answer.
    NOTIFY_CMD = 12,
    // No parser is registered under this id: asks with it get no answer.
    UNKNOWN_CMD = 13,
};
