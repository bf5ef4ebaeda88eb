/*
 * Relays one current GNSS sample to a requester through an action. gnss_data_query_start forwards
 * the data id to gnss. Either the answer handler or the deadline handler then fills the shared
 * g_answer and calls finish, which sends it and releases the action. The requester kind stored in
 * priv->twin decides how a failed answer is reported and whether the sample is adjusted before it
 * goes out.
 */
#include "action/gnss_data_query.h"

#include <algorithm>
#include <cstring>

#include "conf/conf_antenna.h"
#include "framework/vt_action_types.h"
#include "framework/vt_command.h"
#include "framework/vt_log.h"
#include "framework/vt_module_ids.h"
#include "framework/vt_outtime.h"

namespace
{
struct query_priv {
    uint32_t entry;
    uint32_t twin;
    uint32_t mod;
    uint32_t answer_id;
    uint32_t dat_id;
};

// One buffer is shared by every query; each handler fills and sends it in the same call, so
// nothing carries from one query to the next.
gnss_data_answer g_answer; // 6156 bytes: kept off the stack

int finish(vt_action *act, query_priv *priv)
{
    if (manager_answer_command_send(priv->mod, act->req_act_id, priv->answer_id, &g_answer, sizeof(g_answer)) != 0) {
        VT_LOG(VT_LOG_ERROR, "get_gnss_data answer to module %u failure\n", static_cast<unsigned>(priv->mod));
    }
    return release_action_outtime(priv->entry, act);
}

double f64_at(const uint8_t *p)
{
    double v = 0;
    std::memcpy(&v, p, sizeof(v));
    return v;
}
} // namespace

int gnss_data_query_start(const gnss_query_requester &req, uint32_t dat_id)
{
    vt_action *act = nullptr;
    if (vt_action_start(MNG_ACTION_TYPE__GNSS_DATA_QUERY, req.cmd_id, req.act_id, req.wait_ticks, &act) != 0) {
        VT_LOG(VT_LOG_ERROR, "get_gnss_data : action_allocate > err\n");
        return -1;
    }
    auto *priv = vt_action_priv<query_priv>(act);
    priv->twin = req.twin;
    priv->mod = req.mod;
    priv->answer_id = req.answer_id;
    priv->dat_id = dat_id;
    if (manager_ask_command_send(VT_MOD_ID_GNSS, act->act_id, GNSS_CMD_GET_DAT, &dat_id, sizeof(dat_id)) != 0) {
        VT_LOG(VT_LOG_ERROR, "mng_to_gnss_ask_command_send  MNG_TO_GNSS_CMD_ID__GET_DAT error \n");
        release_action_outtime(priv->entry, act);
        return -2;
    }
    return 0;
}

void gnss_data_query_adjust(gnss_query_twin twin, gnss_data_answer *ans)
{
    if (twin != GNSS_QUERY_CGI) {
        return;
    }
    VT_LOG(VT_LOG_DEBUG, "dat_id: %d\n", static_cast<int>(ans->dat_id));
    if (ans->dat_id == DAT_ID_BLH) {
        double phase = 0;
        if (mng_get_phase_high(&phase) != 0) {
            VT_LOG(VT_LOG_ERROR, "mng_action__cgi_get_gnss_data__answer@mng_get_phase_high err\n");
            return;
        }
        // Worked example: a stored height of 50.0 and a phase-centre height of 0.1 relay 49.9;
        // when the phase height cannot be read, the sample goes out unchanged.
        double h = f64_at(ans->sample + DAT_BLH_HEIGHT_OFF) - phase;
        std::memcpy(ans->sample + DAT_BLH_HEIGHT_OFF, &h, sizeof(h));
    } else if (ans->dat_id == DAT_ID_DOP) {
        float dop[4];
        std::memcpy(dop, ans->sample, sizeof(dop));
        VT_LOG(VT_LOG_DEBUG, "pdop( %f ), hdop( %f ), vdop( %f ), tdop( %f ) \n", dop[0], dop[1], dop[2], dop[3]);
    }
}

int mng_action__get_gnss_data__answer(const uint8_t *pkg, vt_action *act)
{
    const uint8_t *dat = nullptr;
    uint32_t len = 0;
    if (act == nullptr) {
        VT_LOG(VT_LOG_ERROR, "parameter error\n");
        return -1;
    }
    if (act->type != MNG_ACTION_TYPE__GNSS_DATA_QUERY) {
        VT_LOG(VT_LOG_ERROR, "action type is wrong \n");
        return -1;
    }
    if (get_cmd_dat(pkg, &dat) != 0 || get_cmd_len(pkg, &len) != 0) {
        VT_LOG(VT_LOG_ERROR, "get_cmd_dat  get_gnss_data_asw_cmd error\n");
        return -1;
    }
    auto *priv = vt_action_priv<query_priv>(act);
    VT_LOG(VT_LOG_DEBUG, "get gnss data answer from gnss module \n");
    // Cleared first so an answer shorter than 6156 bytes leaves the rest zero, while a longer one
    // is cut to the buffer.
    std::memset(&g_answer, 0, sizeof(g_answer));
    std::memcpy(&g_answer, dat, std::min<uint32_t>(len, sizeof(g_answer)));
    if (g_answer.status != GNSS_QUERY_OK) {
        uint32_t status = g_answer.status;
        std::memset(&g_answer, 0, sizeof(g_answer));
        // A failed answer is sent cleared: dsm gets status 2 with data id 0, the UI gets gnss's
        // own status with the asked data id, and CGI gets all zeros.
        if (priv->twin == GNSS_QUERY_DSM) {
            VT_LOG(VT_LOG_WARN, "Gnss answer error data \n");
            g_answer.status = 2;
        } else if (priv->twin == GNSS_QUERY_UI) {
            g_answer.status = status;
            g_answer.dat_id = priv->dat_id;
        }
        return finish(act, priv);
    }
    gnss_data_query_adjust(static_cast<gnss_query_twin>(priv->twin), &g_answer);
    return finish(act, priv);
}

int mng_action__get_gnss_data__outtime(vt_action *act, uint32_t entry)
{
    if (act == nullptr) {
        return -1;
    }
    auto *priv = vt_action_priv<query_priv>(act);
    VT_LOG(VT_LOG_INFO, "mng to gnss get_gnss_data outtime ...\n");
    // A deadline answers with the all-zero buffer, and the entry is recorded so finish releases
    // this entry.
    std::memset(&g_answer, 0, sizeof(g_answer));
    priv->entry = entry;
    return finish(act, priv);
}
