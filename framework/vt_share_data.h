// Shared data area for the web interface: one 960-byte System V segment of
// status blocks at fixed offsets. Every module may attach it; each block has a
// single writer, which replaces the whole block with its setter. There is no
// lock: a reader may see a block half copied and should copy it twice and compare.
#pragma once
#include <cstddef>
#include <cstdint>

#define VT_FIRMWARE_VERSION "1.5.41"

enum : uint32_t {
    SHARE_DATA_SIZE = 960,
    SHARE_3G_TEXT_LEN = 65,
    SHARE_REC_TYPE_LEN = 64,
    SHARE_REC_VERSION_LEN = 16,
};

// 3G modem status record; its fields belong to the modem module.
struct share_3g_status {
    uint8_t raw[96];
};

// 3G dial parameters; texts NUL-terminated within their field.
struct share_3g_para {
    char apn[SHARE_3G_TEXT_LEN];
    char dial_number[SHARE_3G_TEXT_LEN];
    char gsm_number[SHARE_3G_TEXT_LEN];
    char user[SHARE_3G_TEXT_LEN];
    char passwd[SHARE_3G_TEXT_LEN];
    uint8_t reserved[3];
    uint32_t csd;
    uint32_t base_mode;
};

// Network-link status, four words.
struct share_netlink_status {
    uint32_t status[4];
};

// Network-link parameters record; its fields belong to the port module.
struct share_netlink_para {
    uint8_t raw[266];
};

// Work-mode record, ten words.
struct share_work_mode {
    uint32_t word[10];
};

// Current position block: eight words, written as two groups of four.
struct share_blh {
    uint32_t word[8];
};

// Base position information.
struct share_base_posinfo {
    uint8_t raw[24];
};

// Base station start coordinates.
struct share_base_coordinates {
    double lat;
    double lon;
    double height;
};

// Receiver identity: type text and firmware version text, both NUL-padded.
struct share_receiver_info {
    char rec_type[SHARE_REC_TYPE_LEN];
    char version[SHARE_REC_VERSION_LEN];
};

// Automatic differential-data settings.
struct share_auto_diffdata {
    uint8_t raw[16];
};

struct share_data_area {
    share_3g_status status_3g;           // 0
    share_3g_para para_3g;               // 96
    share_netlink_status netlink_status; // 432
    share_netlink_para netlink_para;     // 448
    uint8_t unused_714[2];               // 714
    share_work_mode work_mode;           // 716
    uint8_t unused_756[28];              // 756
    share_blh blh;                       // 784
    share_base_posinfo base_posinfo;     // 816
    share_base_coordinates base_start;   // 840
    share_receiver_info receiver_info;   // 864
    share_auto_diffdata auto_diffdata;   // 944
};

static_assert(sizeof(share_3g_status) == 96);
static_assert(sizeof(share_3g_para) == 336);
static_assert(offsetof(share_3g_para, dial_number) == 65);
static_assert(offsetof(share_3g_para, gsm_number) == 130);
static_assert(offsetof(share_3g_para, user) == 195);
static_assert(offsetof(share_3g_para, passwd) == 260);
static_assert(offsetof(share_3g_para, csd) == 328);
static_assert(offsetof(share_3g_para, base_mode) == 332);
static_assert(sizeof(share_netlink_status) == 16);
static_assert(sizeof(share_netlink_para) == 266);
static_assert(sizeof(share_work_mode) == 40);
static_assert(sizeof(share_blh) == 32);
static_assert(sizeof(share_base_posinfo) == 24);
static_assert(sizeof(share_base_coordinates) == 24);
static_assert(sizeof(share_receiver_info) == 80);
static_assert(offsetof(share_receiver_info, version) == 64);
static_assert(sizeof(share_auto_diffdata) == 16);

static_assert(offsetof(share_data_area, status_3g) == 0);
static_assert(offsetof(share_data_area, para_3g) == 96);
static_assert(offsetof(share_data_area, netlink_status) == 432);
static_assert(offsetof(share_data_area, netlink_para) == 448);
static_assert(offsetof(share_data_area, unused_714) == 714);
static_assert(offsetof(share_data_area, work_mode) == 716);
static_assert(offsetof(share_data_area, unused_756) == 756);
static_assert(offsetof(share_data_area, blh) == 784);
static_assert(offsetof(share_data_area, base_posinfo) == 816);
static_assert(offsetof(share_data_area, base_start) == 840);
static_assert(offsetof(share_data_area, receiver_info) == 864);
static_assert(offsetof(share_data_area, auto_diffdata) == 944);
static_assert(sizeof(share_data_area) == SHARE_DATA_SIZE);

// Attaches the segment (key file "/usr/share/sharedata.key", project 100,
// under the root). The first attacher zeroes it. Returns 0, or -1 with the
// segment's own error line.
int share_data_area_init();
// Detaches this process's mapping (the segment and its contents stay).
void share_data_area_detach();
// 1 once attached, 0 otherwise.
int share_data_area_attached();

// Setters copy the whole block into place. They return 0, or -1 (logged)
// when the area is not attached or the pointer is null.
int set_3g_status_share_data_area(const share_3g_status *status_3g_p);
int set_3g_para_share_data_area(const share_3g_para *para_3g_p);
int set_netlink_status_share_data_area(const share_netlink_status *status_netlink);
int set_netlink_para_share_data_area(const share_netlink_para *netlink);
int set_work_mode_share_data_area(const share_work_mode *work_mode);
int set_blh_share_data_area(const share_blh *blh);
int set_base_posinfo_share_data_area(const share_base_posinfo *base_pos);
int set_base_station_start_coordinates_share_data_area(const share_base_coordinates *base_pos);
int set_receiver_info_share_data_area(const share_receiver_info *rec_info);
int set_auto_diffdata_share_data_area(const share_auto_diffdata *auto_diffdata);

// Getters return the block's place in the segment (nullptr before attach);
// readers copy the block out.
const share_3g_status *get_3g_status_share_data_area();
const share_3g_para *get_3g_para_share_data_area();
const share_netlink_status *get_netlink_status_share_data_area();
const share_netlink_para *get_netlink_para_share_data_area();
const share_work_mode *get_work_mode_share_data_area();
const share_blh *get_blh_share_data_area();
const share_base_posinfo *get_base_posinfo_share_data_area();
const share_base_coordinates *get_base_station_start_coordinates_share_data_area();
const share_receiver_info *get_receiver_info_share_data_area();
const share_auto_diffdata *get_auto_diffdata_share_data_area();

// Writes the receiver identity block: `rec_type` (at most 63 characters kept)
// and the firmware version.
int publish_receiver_info_share_data_area(const char *rec_type);
