// Port outputs and recording at start-up: the stored data subscriptions are
// registered again, and the recorder gets its base information, antenna,
// raw interval and record streams.
#include <cstring>

#include "action/dat_frq_table.h"
#include "action/dat_src_types.h"
#include "action/mng_action__dat_sub_pub.h"
#include "action/record_stream.h"
#include "conf/conf_antenna.h"
#include "conf/conf_record.h"
#include "conf/conf_subpub.h"
#include "framework/vt_command.h"
#include "framework/vt_log.h"
#include "framework/vt_module_ids.h"
#include "framework/vt_text.h"
#include "mng/mod_init_steps.h"
#include "sys/sys_hw_desc.h"

namespace
{
// Command codes sent to the file module, and the minor ids of the UI and DSM subscribers that
// mng_init__dsm_output always registers.
enum : uint32_t {
    FILE_SET_BASE_INFO = 35,
    FILE_SET_ANTENNA_INFO = 33,
    FILE_SET_RAW_INTERVAL = 46,
    FILE_SET_RECORD_PARA = 40,
    UI_TIME_MINOR = 1,
    DSM_RTK_MINOR_A = 17,
    DSM_RTK_MINOR_B = 4,
};

#pragma pack(push, 1)
// Packed to one-byte alignment so the bytes sent to the file module carry no padding; the
// static_asserts below fix each size.
struct file_base_info {
    char base_name[CONF_RECORD_TEXT_LEN];
    char base_num[CONF_RECORD_TEXT_LEN];
};
// Its text fields are fixed-size and are filled by vt_text_put from the 64-byte buffers read from
// the configuration.
struct file_antenna_info {
    uint32_t type_index;
    uint32_t method;
    float height;
    char name[20];
    char num[20];
    char factory[20];
    char rec_type[56];
};
// Stream id followed by that stream's stored parameters; one is sent per readable record stream.
struct file_record_para {
    uint32_t stream;
    conf_record_stream para;
};
#pragma pack(pop)
// With packing, 40 bytes means CONF_RECORD_TEXT_LEN is 20. The antenna record is 4+4+4+3×20+56 =
// 128, and 212 leaves 208 bytes for conf_record_stream. A change to any of these types breaks the
// build rather than the layout.
static_assert(sizeof(file_base_info) == 40);
static_assert(sizeof(file_antenna_info) == 128);
static_assert(sizeof(file_record_para) == 212);

// Sends without an action id, so no answer is awaited; the callers in this file ignore its result.
int tell_file(uint32_t cmd, const void *data, uint32_t len)
{
    return manager_ask_command_send(VT_MOD_ID_FILE, VT_ACT_ID_NONE, cmd, data, len);
}

// A registration failure is only logged with the table index and the arguments, so start-up
// carries on with the next subscription.
void reg(uint32_t index, uint32_t dat, uint32_t mod, uint32_t sub, uint32_t frq)
{
    if (reg_dat_requester(dat, mod, sub, stDatConfig{frq, 0}) != 0) {
        VT_LOG(VT_LOG_ERROR, "index: %d reg_dat_requester( %d, %d, %d, %d ) error\n", static_cast<int>(index),
               static_cast<int>(dat), static_cast<int>(mod), static_cast<int>(sub), static_cast<int>(frq));
    }
}

// Raw interval (ms) the recorder expects from the board.
uint32_t raw_interval_ms()
{
    // Checked in this order: a 10 Hz raw maximum gives 100 ms, then a 50 Hz raw source gives 20
    // ms. Otherwise the first GNSS board's type decides: types 8, 9 and 14 give 200 ms and every
    // other type gives 50 ms.
    if (s_raw_max_frq == DAT_FRQ_10HZ) {
        return 100;
    }
    if (dat_frq_source(DAT_ID_RAW) == DAT_FRQ_50HZ) {
        return 20;
    }
    // A missing first board is read as type 0, which gives 50 ms.
    const hw_gnss_board *b = hw_desc_get_gnss_board(0);
    uint32_t type = b != nullptr ? b->board_type : 0;
    return type == 8 || type == 9 || type == 14 ? 200 : 50;
}

void log_stream(uint32_t id, const conf_record_stream &s)
{
    // The precisions cap each text field at 20 or 21 characters when it is printed.
    VT_LOG(VT_LOG_INFO,
           "RecordId=%d,%.21s,%d,StartTime=[%d,%d:%d,%d] Date=[%d,%d:%d:%d] MemSize=[%d,%d,%d,%d,%d] "
           "RecordFlag=[%d,%d,%d,%d],Rinex=[%d,%d,%.20s][%.21s,%.21s,%.21s],Frq=%d,Ftp=%d,Method=%d,High=%f\n",
           static_cast<int>(id), s.recordName, static_cast<int>(s.autoOpen), static_cast<int>(s.timerDayOpen),
           static_cast<int>(s.startTimeHour), static_cast<int>(s.startTimeMin), static_cast<int>(s.timerOpen),
           static_cast<int>(s.startTimeYear), static_cast<int>(s.startTimeMonth), static_cast<int>(s.startTimeDay),
           static_cast<int>(s.recordTimeLen), static_cast<int>(s.memSize), static_cast<int>(s.rolling),
           static_cast<int>(s.storeInternal), static_cast<int>(s.single), static_cast<int>(s.clocksharp),
           static_cast<int>(s.recordVTN), static_cast<int>(s.recordVTM), static_cast<int>(s.recordVRC),
           static_cast<int>(s.recordBinex), static_cast<int>(s.recordRinex), static_cast<int>(s.recordRinexD),
           s.rinex_version, s.markerName, s.obsName, s.agencyName, static_cast<int>(s.dataFrequence),
           static_cast<int>(s.ftpPushChannel), static_cast<int>(s.recordMethod), static_cast<double>(s.recordHigh));
}
} // namespace

// Resets the subscription frequencies, then registers each stored subscription followed by three
// fixed ones. It always returns 0.
int mng_init__dsm_output()
{
    conf_reset_sub_frq();
    uint32_t count = 0;
    // If the table size cannot be read, count becomes 0 and only the three fixed subscriptions
    // below are registered.
    if (conf_set_sub_info_table_size(&count) != 0) {
        count = 0;
    }
    bool two_boards = hw_desc_get_gnss_board_num() >= 2;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t mod = 0, sub = 0, dat = 0, frq = 0;
        // An unreadable entry is skipped, but i keeps counting, so logged indexes match positions
        // in the stored table.
        if (conf_get_sub_info_buy_index(i, &mod, &sub, &dat, &frq) != 0) {
            continue;
        }
        reg(i, dat, mod, sub, frq);
        // A raw entry also gets DAT_ID_RAW2 only with two or more GNSS boards; an ephemeris entry
        // always also gets DAT_ID_EPH2. For example, a raw entry on a two-board receiver gives two
        // registrations with the same module, minor and frequency.
        if (dat == DAT_ID_RAW && two_boards) {
            reg(i, DAT_ID_RAW2, mod, sub, frq);
        } else if (dat == DAT_ID_EPH) {
            reg(i, DAT_ID_EPH2, mod, sub, frq);
        }
    }
    // The fixed subscriptions are logged with index count, one past the stored entries: time to
    // the UI at 1 Hz, and RTK to two DSM minors at the automatic rate.
    reg(count, DAT_ID_ZDA, VT_MOD_ID_UI, UI_TIME_MINOR, DAT_FRQ_1HZ);
    reg(count, DAT_ID_RTK, VT_MOD_ID_DSM, DSM_RTK_MINOR_A, DAT_FRQ_AUTO);
    reg(count, DAT_ID_RTK, VT_MOD_ID_DSM, DSM_RTK_MINOR_B, DAT_FRQ_AUTO);
    return 0;
}

// The file module receives base information, then the antenna, then the raw interval, then each
// stream's parameters. Any failure is only logged or skipped, and the function returns 0.
int mng_init__record()
{
    file_base_info base{};
    // Sent only when the base texts are read; otherwise the file module gets no base information.
    if (conf_get_file_base_info(base.base_name, base.base_num) == 0) {
        tell_file(FILE_SET_BASE_INFO, &base, sizeof(base));
    }
    file_antenna_info ant{};
    char name[64] = {}, num[64] = {}, factory[64] = {};
    if (conf_get_antenna_info(&ant.type_index, &ant.method, &ant.height, name, num, factory, sizeof(name)) == 0) {
        vt_text_put(ant.name, name);
        vt_text_put(ant.num, num);
        vt_text_put(ant.factory, factory);
        // The receiver type is always the platform default name here, even when an OEM type is
        // configured for mng_publish_receiver_info.
        vt_text_put(ant.rec_type, hw_default_receiver_name(hw_desc_get_platform()));
        tell_file(FILE_SET_ANTENNA_INFO, &ant, sizeof(ant));
    }
    // Sent every time, because it needs no configuration read.
    uint32_t interval = raw_interval_ms();
    tell_file(FILE_SET_RAW_INTERVAL, &interval, sizeof(interval));
    uint32_t n = conf_get_record_num();
    // Stream ids are 1-based and stop at CONF_RECORD_STREAM_MAX, even when the configuration
    // reports more streams.
    for (uint32_t id = 1; id <= n && id <= CONF_RECORD_STREAM_MAX; ++id) {
        file_record_para rec{id, {}};
        if (conf_get_record_para(id, &rec.para) != 0) {
            continue;
        }
        log_stream(id, rec.para);
        // A stream stored as recording is opened again before its parameters go out.
        if (rec.para.autoOpen != 0 && record_stream_open(id, VT_MOD_ID_MNG, 0, VT_ACT_ID_NONE) != 0) {
            // A failed reopen is only logged; the stream's parameters are still sent below.
            VT_LOG(VT_LOG_ERROR, "Record id %d : reopen at start-up failure\n", static_cast<int>(id));
        }
        tell_file(FILE_SET_RECORD_PARA, &rec, sizeof(rec));
    }
    return 0;
}
