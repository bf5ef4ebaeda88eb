/*
 * Registers port data subscriptions with the data registry and stores them in the configuration.
 * It also switches the raw data rate between the 50 Hz and 20 Hz codes. sub_gnss_data_for_dsm
 * validates a request, registers one or two data ids depending on the kind, stores the choice and,
 * for dsm ports, recomputes the low-rate RTCM 3.2 output. change_20_50_set rewrites the shared raw
 * row of the frequency table and tells the GNSS and file modules first, then moves record streams
 * and then dsm ports, so their new registrations see the new table.
 */
#include "action/cgi_port_sub.h"

#include <cstring>

#include "action/dat_frq_table.h"
#include "action/mng_action__dat_sub_pub.h"
#include "conf/conf_accessors.h"
#include "conf/conf_record.h"
#include "conf/conf_subpub.h"
#include "framework/vt_command.h"
#include "framework/vt_common.h"
#include "framework/vt_log.h"
#include "framework/vt_module_ids.h"
#include "sys/sys_hw_desc.h"

namespace
{
constexpr uint32_t kFrq50 = DAT_FRQ_50HZ;
constexpr uint32_t kFrq20 = DAT_FRQ_20HZ;
constexpr uint32_t kPortMax = 36;
constexpr uint32_t kDsmFastPorts = 16;
constexpr uint32_t kGnssSetRawRate = 49;
constexpr uint32_t kFileSetRawRate = 46;
constexpr uint32_t kFileRecordOpen = 40;
constexpr uint32_t kFileRecordClose = 41;
constexpr uint32_t kRecorderStream = 1;

// `raw` divisors (words 1..23 of its row) when the board runs at 50 Hz or 20 Hz.
//                                    none off once auto 50 20 10 5 2  1  2s  5s   10s  15s  30s   1m
constexpr uint32_t kRaw50[23] = {0, 1, 0, 0, 1, 0, 5, 10, 25, 50, 100, 250, 500, 750, 1500, 3000};
// Only the first 16 words are given and the rest are zero. In the 10 column the 50 Hz row holds 5
// (50 / 5 = 10) and the 20 Hz row holds 2 (20 / 2 = 10).
constexpr uint32_t kRaw20[23] = {0, 1, 0, 0, 0, 1, 2, 4, 10, 20, 40, 100, 200, 300, 600, 1200};

bool is_diff(uint32_t dat_id)
{
    // This relies on the differential ids being contiguous from DAT_ID_CMR to DAT_ID_NOVATELX.
    return dat_id >= DAT_ID_CMR && dat_id <= DAT_ID_NOVATELX;
}

int reg(uint32_t dat_id, uint32_t mod, uint32_t port, uint32_t frq, uint32_t param)
{
    // A registry failure is logged and returned as -1. Every caller in this file ignores it, so
    // the result of a request depends on storing alone.
    if (reg_dat_requester(dat_id, mod, port, stDatConfig{frq, param}) != 0) {
        VT_LOG(VT_LOG_ERROR, "reg_dat_requester( %d, %d, %d, %d ) error\n", static_cast<int>(dat_id),
               static_cast<int>(mod), static_cast<int>(port), static_cast<int>(frq));
        return -1;
    }
    return 0;
}

// Every differential format of the port switched off, in the registry and in storage.
void clear_diff(uint32_t mod, uint32_t port)
{
    // The registry is cleared for the port first. Only stored entries that are not already off are
    // rewritten.
    unreg_diff_dat_requester(mod, port);
    for (uint32_t id = DAT_ID_CMR; id <= DAT_ID_NOVATELX; ++id) {
        uint32_t frq = 0;
        if (conf_get_sub_info(mod, port, id, &frq) == 0 && frq != CONF_FRQ_OFF) {
            conf_set_sub_info(mod, port, id, CONF_FRQ_OFF);
        }
    }
}

// The low-rate output of RTCM 3.2 follows the slowest stored dsm subscription.
void update_low_rate_rtcm()
{
    bool slow = false;
    // Ports 1 to 36 are scanned under the dsm module, stopping at the first stored code above
    // DAT_FRQ_2S.
    for (uint32_t port = 1; port <= kPortMax && !slow; ++port) {
        uint32_t frq = 0;
        slow = conf_get_sub_info(VT_MOD_ID_DSM, port, DAT_ID_RTCMV3_2, &frq) == 0 && frq > DAT_FRQ_2S;
    }
    set_gnss_low_frq_dat_frq(DAT_ID_RTCMV3_2, slow ? DAT_FRQ_5S : DAT_FRQ_1HZ);
}

void send_u32(uint32_t mod, uint32_t cmd, uint32_t value)
{
    // The command is sent with no action id, so no answer is tracked and the send result is
    // dropped.
    manager_ask_command_send(mod, VT_ACT_ID_NONE, cmd, &value, sizeof(value));
}

void set_raw_max_rate(uint32_t code)
{
    const uint32_t *row = code == kFrq50 ? kRaw50 : kRaw20;
    // Word 0 of the raw row holds the code itself, and words 1 to 23 receive the 92 bytes of the
    // chosen row.
    s_dat_frq_table[DAT_ID_RAW][0] = code == kFrq50 ? kFrq50 : kFrq20;
    std::memcpy(&s_dat_frq_table[DAT_ID_RAW][1], row, sizeof(kRaw50));
    s_raw_max_frq = code;
    uint32_t hz = code == kFrq50 ? 50 : 20;
    send_u32(VT_MOD_ID_GNSS, kGnssSetRawRate, hz);
    send_u32(VT_MOD_ID_FILE, kFileSetRawRate, hz);
    // Recorder stream 1 is registered again at the new code.
    reg(DAT_ID_RAW, VT_MOD_ID_FILE, kRecorderStream, code, 0);
}

#pragma pack(push, 1)
struct record_open_req {
    uint32_t id;
    conf_record_stream stream;
};
#pragma pack(pop)
// A 4-byte id followed by the packed 208-byte stream record.
static_assert(sizeof(record_open_req) == 212);

// Record streams at the other fast code move to `code`; an open one is
// closed, registered again and reopened with its new parameters.
void file_record_20_50_change_set(uint32_t code)
{
    uint32_t other = code == kFrq50 ? kFrq20 : kFrq50;
    for (uint32_t id = 1; id <= CONF_RECORD_STREAM_MAX; ++id) {
        record_open_req req{};
        req.id = id;
        // Only streams at the other fast code move; for example, switching to 50 moves streams
        // stored at 20, and slower streams are untouched.
        if (conf_get_record_para(id, &req.stream) != 0 || req.stream.dataFrequence != other) {
            continue;
        }
        req.stream.dataFrequence = code;
        if (conf_set_record_para(id, &req.stream) != 0) {
            VT_LOG(VT_LOG_ERROR, "conf_set_record_para( %d ) failure\n", static_cast<int>(id));
            continue;
        }
        // The new code is stored even for streams that are not auto-opened; only auto-opened
        // streams are closed and reopened.
        if (req.stream.autoOpen == 0) {
            continue;
        }
        send_u32(VT_MOD_ID_FILE, kFileRecordClose, id);
        // A 200 ms pause separates the close from the new registrations and the reopen.
        common_msleep(200);
        reg(DAT_ID_RAW, VT_MOD_ID_FILE, id, code, 0);
        reg(DAT_ID_EPH, VT_MOD_ID_FILE, id, DAT_FRQ_AUTO, 0);
        reg(DAT_ID_EPH2, VT_MOD_ID_FILE, id, DAT_FRQ_AUTO, 0);
        // Byte 16 is changed only in the copy sent with the open command, after the record has
        // been stored.
        reinterpret_cast<uint8_t *>(&req.stream)[16] = 255;
        manager_ask_command_send(VT_MOD_ID_FILE, VT_ACT_ID_NONE, kFileRecordOpen, &req, sizeof(req));
    }
}

// dsm ports 1..16 with `raw` at a fast code move to `code`; ports at slower
// rates are registered again at their own rate against the new source.
void dsm_data_20_50_change_set(uint32_t code)
{
    for (uint32_t port = 1; port <= kDsmFastPorts; ++port) {
        uint32_t frq = 0;
        if (conf_get_sub_info(VT_MOD_ID_DSM, port, DAT_ID_RAW, &frq) != 0 || frq == DAT_FRQ_NONE ||
            frq == DAT_FRQ_OFF) {
            continue;
        }
        // Ports at either fast code follow the new code in both storage and the registry.
        if (frq == kFrq50 || frq == kFrq20) {
            conf_set_sub_info(VT_MOD_ID_DSM, port, DAT_ID_RAW, code);
            reg(DAT_ID_RAW, VT_MOD_ID_DSM, port, code, 0);
            continue;
        }
        // Slower ports keep their stored code but are unregistered and registered again 1 ms later
        // against the rewritten table.
        unreg_dat_requester(DAT_ID_RAW, VT_MOD_ID_DSM, port);
        common_usleep(1000);
        reg(DAT_ID_RAW, VT_MOD_ID_DSM, port, frq, 0);
    }
}
} // namespace

uint32_t cgi_port_owner(uint32_t io_id)
{
    // Ports 5 and 36 belong to the misc module; every other port belongs to dsm.
    return io_id == 5 || io_id == 36 ? VT_MOD_ID_MISC : VT_MOD_ID_DSM;
}

uint32_t sub_gnss_data_for_dsm(uint32_t io_id, uint32_t dat_id, uint32_t frq, uint32_t param)
{
    uint32_t mod = cgi_port_owner(io_id);
    if (mod == VT_MOD_ID_MISC) {
        VT_LOG(VT_LOG_DEBUG, "IO_ID__RADIO GSM to misc +++ \n");
    }
    VT_LOG(VT_LOG_DEBUG, "mod: %d; io_id: %d; dat_id: %d; frq: %d \n", static_cast<int>(mod), static_cast<int>(io_id),
           static_cast<int>(dat_id), static_cast<int>(frq));
    // Ports must be 1 to 36 and codes 1 to CONF_FRQ_MAX; a refused request changes nothing.
    if (io_id == 0 || io_id > kPortMax || !dat_id_valid(dat_id) || frq == 0 || frq > CONF_FRQ_MAX) {
        VT_LOG(VT_LOG_ERROR, "port( %d ) data( %d ) frq( %d ) not valid\n", static_cast<int>(io_id),
               static_cast<int>(dat_id), static_cast<int>(frq));
        return 2;
    }
    if (dat_id == DAT_ID_RAW) {
        reg(DAT_ID_RAW, mod, io_id, frq, param);
        const hw_gnss_board *board = hw_desc_get_gnss_board(0);
        // On a board of type 2 the port also gets DAT_ID_RAW2 at the same code.
        if (board != nullptr && board->board_type == 2) {
            reg(DAT_ID_RAW2, mod, io_id, frq, param);
        }
    } else if (dat_id == DAT_ID_EPH) {
        reg(DAT_ID_EPH, mod, io_id, frq, param);
        reg(DAT_ID_EPH2, mod, io_id, frq, param);
    } else if (is_diff(dat_id)) {
        // Because a code of 0 is already refused, this records the differential id unless the
        // request switches it off.
        if (frq != 0 && frq != CONF_FRQ_OFF) {
            conf_set_difference_data_id(dat_id);
        }
        // Clearing first leaves the port with only the requested differential format, both in the
        // registry and in storage.
        clear_diff(mod, io_id);
        reg(dat_id, mod, io_id, frq, param);
    } else {
        reg(dat_id, mod, io_id, frq, param);
    }
    // A storing failure returns 2 even though the registry already holds the new subscription.
    if (conf_set_sub_info(mod, io_id, dat_id, frq) != 0) {
        VT_LOG(VT_LOG_ERROR, "conf_set_sub_info( %d, %d, %d, %d ) failure\n", static_cast<int>(mod),
               static_cast<int>(io_id), static_cast<int>(dat_id), static_cast<int>(frq));
        return 2;
    }
    if (mod == VT_MOD_ID_DSM) {
        update_low_rate_rtcm();
    }
    return 1;
}

uint32_t change_20_50_set(uint32_t code)
{
    VT_LOG(VT_LOG_INFO, "HIAHIAHIA change 20 50 frq [ %d ]...\n", static_cast<int>(code));
    // Any other code is refused before the table, streams or ports are touched.
    if (code != kFrq50 && code != kFrq20) {
        return 2;
    }
    set_raw_max_rate(code);
    file_record_20_50_change_set(code);
    dsm_data_20_50_change_set(code);
    VT_LOG(VT_LOG_INFO, "HIAHIAHIA change 20 50 frq success...\n");
    return 1;
}
