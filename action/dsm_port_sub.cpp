/*
 * Subscribes one port to a GNSS data type: ports 5 and 36 go to misc, the rest to dsm. The
 * requester is registered with the data source manager, then the frequency is stored. A
 * differential format first displaces every other differential format of that port. A dsm
 * subscription ends by recomputing the low-rate output of data 7 from the stored dsm
 * subscriptions.
 */
#include "action/dsm_port_sub.h"

#include "action/dat_src_types.h"
#include "action/mng_action__dat_sub_pub.h"
#include "conf/conf_accessors.h"
#include "conf/conf_subpub.h"
#include "framework/vt_log.h"
#include "framework/vt_module_ids.h"
#include "sys/sys_hw_desc.h"

namespace
{
constexpr uint32_t kIoRadio = 5;
constexpr uint32_t kIoModem = 36;
constexpr uint32_t kBoardDual = 2; // board whose raw and ephemeris come in two streams
constexpr uint32_t kDsmPortMax = 16;
constexpr uint32_t kLowRateDat = 7;
constexpr uint32_t kLowRateFast = 11;
constexpr uint32_t kLowRateSlow = 9;
constexpr uint32_t kFrqFastAbove = 10;

uint32_t board0_type()
{
    const hw_gnss_board *b = hw_desc_get_gnss_board(0);
    return b != nullptr ? b->board_type : 0;
}

bool is_diff(uint32_t dat)
{
    return dat >= DAT_ID_CMR && dat <= DAT_ID_NOVATELX;
}

// The low-rate output of data 7 follows the fastest dsm port subscribed to it.
void refresh_low_rate()
{
    // The scan stops at the first dsm port 1..16 whose stored code for data 7 is above 10; then
    // code 11 is set, otherwise 9, also when nothing is stored.
    bool fast = false;
    for (uint32_t io = 1; io <= kDsmPortMax && !fast; ++io) {
        uint32_t f = 0;
        fast = conf_get_sub_info(VT_MOD_ID_DSM, io, kLowRateDat, &f) == 0 && f > kFrqFastAbove;
    }
    set_gnss_low_frq_dat_frq(kLowRateDat, fast ? kLowRateFast : kLowRateSlow);
}
} // namespace

int dsm_port_sub(uint32_t io, uint32_t dat, uint32_t frq, uint32_t param)
{
    uint32_t mod = VT_MOD_ID_DSM;
    if (io == kIoRadio || io == kIoModem) {
        VT_LOG(VT_LOG_INFO, "IO_ID__RADIO GSM to misc +++ \n");
        mod = VT_MOD_ID_MISC;
    }
    VT_LOG(VT_LOG_INFO, "mod: %d; io_id: %d; dat_id: %d; frq: %d \n", static_cast<int>(mod), static_cast<int>(io),
           static_cast<int>(dat), static_cast<int>(frq));
    stDatConfig cfg = {frq, param};
    if (is_diff(dat)) {
        // Only a frequency above off makes this format the stored difference data id; an off
        // request still clears the other formats below.
        if (frq > CONF_FRQ_OFF) {
            conf_set_difference_data_id(dat);
        }
        // One differential format per port: every other one is switched off first.
        unreg_diff_dat_requester(mod, io);
        for (uint32_t d = DAT_ID_CMR; d <= DAT_ID_NOVATELX; ++d) {
            uint32_t f = 0;
            if (d != dat && conf_get_sub_info(mod, io, d, &f) == 0 && f != CONF_FRQ_OFF) {
                conf_set_sub_info(mod, io, d, CONF_FRQ_OFF);
            }
        }
    }
    reg_dat_requester(dat, mod, io, cfg);
    // Raw data gets its second stream only on board type 2, while ephemeris always gets EPH2 as
    // well, on any board.
    if (dat == DAT_ID_RAW && board0_type() == kBoardDual) {
        reg_dat_requester(DAT_ID_RAW2, mod, io, cfg);
    } else if (dat == DAT_ID_EPH) {
        reg_dat_requester(DAT_ID_EPH2, mod, io, cfg);
    }
    if (conf_set_sub_info(mod, io, dat, frq) != 0) {
        VT_LOG(VT_LOG_ERROR, "conf_set_sub_info( %d, %d, %d, %d ) failure\n", static_cast<int>(mod),
               static_cast<int>(io), static_cast<int>(dat), static_cast<int>(frq));
        return -1;
    }
    if (mod == VT_MOD_ID_DSM) {
        refresh_low_rate();
    }
    return 0;
}
