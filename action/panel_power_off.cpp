/*
 * Closes all eight record streams before the power is cut. One action carries the count of close
 * answers and the code meant for misc. Each answer re-arms the 80-tick wait, and the eighth answer
 * sends the power-off. A timeout ends the action with the power still on.
 */
#include "action/panel_power_off.h"

#include <initializer_list>

#include "action/dat_src_types.h"
#include "action/mng_action__dat_sub_pub.h"
#include "framework/vt_action_types.h"
#include "framework/vt_command.h"
#include "framework/vt_log.h"
#include "framework/vt_module_ids.h"
#include "framework/vt_outtime.h"

namespace
{
struct power_off_priv {
    uint32_t entry;
    uint32_t answers; // close answers seen before the last one
    uint32_t code;    // passed on to misc with the power-off
};

// The streams stop taking the data the recorder writes.
void unregister_stream(uint32_t stream)
{
    // The file module stops being a requester of the raw and ephemeris data, both sets of each,
    // for this stream.
    for (uint32_t dat : {DAT_ID_RAW, DAT_ID_RAW2, DAT_ID_EPH, DAT_ID_EPH2}) {
        unreg_dat_requester(dat, VT_MOD_ID_FILE, stream);
    }
}
} // namespace

int panel_power_off_start(uint32_t code)
{
    vt_action *act = nullptr;
    if (vt_action_start(MNG_ACTION_TYPE__PANEL_POWER_OFF, 292, VT_ACT_ID_NONE, POWER_OFF_WAIT_TICKS, &act) != 0) {
        VT_LOG(VT_LOG_ERROR, "set_power_off : action_allocate > err\n");
        return -1;
    }
    auto *priv = vt_action_priv<power_off_priv>(act);
    priv->answers = 0;
    priv->code = code;
    // Streams are numbered 1 to 8. Each is unregistered before its close is asked, and every close
    // carries this action's id so its answer reaches the counter.
    for (uint32_t stream = 1; stream <= POWER_OFF_STREAMS; ++stream) {
        unregister_stream(stream);
        if (manager_ask_command_send(VT_MOD_ID_FILE, act->act_id, FILE_CMD_SET_RECORD_CLOSE, &stream, sizeof(stream)) !=
            0) {
            VT_LOG(VT_LOG_ERROR, "mng_to_file_ask_command_send  MNG_TO_FILE_CMD_ID__SET_RECORD_CLOSE error \n");
            // On a failed send the action is released. Streams handled before it stay unregistered
            // and their closes are already sent.
            release_action_outtime(priv->entry, act);
            return -1;
        }
    }
    return 0;
}

int mng_action__ui_set_power_off__answer(const uint8_t *, vt_action *act)
{
    if (act == nullptr || act->type != MNG_ACTION_TYPE__PANEL_POWER_OFF) {
        VT_LOG(VT_LOG_ERROR, "parameter error\n");
        return -1;
    }
    auto *priv = vt_action_priv<power_off_priv>(act);
    // `answers` holds the earlier answers. Answers 1 to 7 find it at 0 to 6, count themselves and
    // re-arm the wait. The eighth finds 7, and 7 + 1 is not below 8.
    if (priv->answers + 1 < POWER_OFF_STREAMS) {
        ++priv->answers;
        vt_chang_one_outtime_action(priv->entry, POWER_OFF_WAIT_TICKS, &act->act_id);
        return 0;
    }
    // The eighth stream is closed: the power may go.
    VT_LOG(VT_LOG_INFO, "all record streams closed, power off\n");
    // The power-off goes out with no action id and its send result is not checked. The action is
    // released either way.
    manager_ask_command_send(VT_MOD_ID_MISC, VT_ACT_ID_NONE, MISC_CMD_SET_POWER_OFF, &priv->code, sizeof(priv->code));
    return release_action_outtime(priv->entry, act);
}

int mng_action__ui_set_power_off__outtime(vt_action *act, uint32_t entry)
{
    if (act == nullptr) {
        return -1;
    }
    // The log reports how many close answers arrived before the wait ran out.
    VT_LOG(VT_LOG_WARN, "recorder silent after %u closes, the power stays on\n",
           static_cast<unsigned>(vt_action_priv<power_off_priv>(act)->answers));
    return release_action_outtime(entry, act);
}
