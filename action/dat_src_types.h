// GNSS data streams: data ids, frequency codes, the published sample, the
// packets that carry samples to the modules, and the command ids and action
// types of the publish / subscribe path. One place for every layout.
#pragma once
#include "framework/vt_action_types.h"
#include <cstddef>
#include <cstdint>

// Data ids 1..65; 66 is the code of a name outside the table.
enum : uint32_t {
    DAT_ID_AUTO_DIFF = 1,
    DAT_ID_CMR = 2,
    DAT_ID_CMR2 = 3,
    DAT_ID_SCMR = 4,
    DAT_ID_RTCM = 5,
    DAT_ID_RTCMV3 = 6,
    DAT_ID_RTCMV3_2 = 7,
    DAT_ID_RTD = 8,
    DAT_ID_RTCA = 9,
    DAT_ID_NOVATELX = 10,
    DAT_ID_RAW = 11,
    DAT_ID_EPH = 12,
    DAT_ID_GGA = 13,
    DAT_ID_GSV = 14,
    DAT_ID_BLH = 15,
    DAT_ID_TIME = 16,
    DAT_ID_DOP = 17,
    DAT_ID_SV_TRACK = 18,
    DAT_ID_BASE_POSITION = 19,
    DAT_ID_VOLT = 20,
    DAT_ID_PRE = 21,
    DAT_ID_POSINFO = 22,
    DAT_ID_GSENSOR = 23,
    DAT_ID_RAW2 = 24,
    DAT_ID_EPH2 = 25,
    DAT_ID_GSA = 26,
    DAT_ID_GST = 27,
    DAT_ID_RMC = 28,
    DAT_ID_GLL = 29,
    DAT_ID_VTG = 30,
    DAT_ID_ZDA = 31,
    DAT_ID_GRS = 32,
    DAT_ID_PJK = 33,
    DAT_ID_PJT = 34,
    DAT_ID_MAGNETOMETER = 35,
    DAT_ID_ADV = 36,
    DAT_ID_GBS = 37,
    DAT_ID_HDT = 38,
    DAT_ID_AVR = 39,
    DAT_ID_BPQ = 40,
    DAT_ID_GGK = 41,
    DAT_ID_VGK = 42,
    DAT_ID_VHD = 43,
    DAT_ID_ROT = 44,
    DAT_ID_GSENSOR_ORG = 45,
    DAT_ID_VTPPP = 46,
    DAT_ID_RTK = 50,
    DAT_ID_RADIO = 51,
    DAT_ID_GSM = 52,
    DAT_ID_WIFI = 53,
    DAT_ID_BT = 54,
    DAT_ID_GNS = 55,
    DAT_ID_VRC = 61,
    DAT_ID_RPI = 62,
    DAT_ID_DIFFEPH = 63,
    DAT_ID_POSVCV = 64,
    DAT_ID_MAX = 66, // table rows 0..65
};

inline bool dat_id_valid(uint32_t id)
{
    return id >= 1 && id < DAT_ID_MAX;
}

// Frequency codes. A larger value is slower, except 1..3.
enum : uint32_t {
    DAT_FRQ_NONE = 0,
    DAT_FRQ_OFF = 1,
    DAT_FRQ_ONCE = 2,
    DAT_FRQ_AUTO = 3,
    DAT_FRQ_50HZ = 4,
    DAT_FRQ_20HZ = 5,
    DAT_FRQ_10HZ = 6,
    DAT_FRQ_5HZ = 7,
    DAT_FRQ_2HZ = 8,
    DAT_FRQ_1HZ = 9,
    DAT_FRQ_2S = 10,
    DAT_FRQ_5S = 11,
    DAT_FRQ_10S = 12,
    DAT_FRQ_15S = 13,
    DAT_FRQ_30S = 14,
    DAT_FRQ_1M = 15,
    DAT_FRQ_2M = 16,
    DAT_FRQ_5M = 17,
    DAT_FRQ_10M = 18,
    DAT_FRQ_15M = 19,
    DAT_FRQ_30M = 20,
    DAT_FRQ_60M = 21,
    DAT_FRQ_NUM = 23, // divisor columns 0..22
};

// Requested frequency and an opaque word handed back unchanged.
struct stDatConfig {
    uint32_t frq;
    uint32_t param;
};
static_assert(sizeof(stDatConfig) == 8, "data configuration is two words");

// Module ids that may request data, and the minor ids the dispatch marks hold.
enum : uint32_t {
    DAT_MINOR_MAX = 100, // minor ids 0..99
    DAT_DSM_PORT_MAX = 36,
    DAT_FILE_STREAM_MAX = 8,
};

// ---- published sample (the data of a publish answer)

enum : uint32_t {
    DAT_BODY_SIZE = 6148,
    DAT_SAMPLE_SIZE = 6156,
    DAT_PAYLOAD_MAX = 6144, // correction data: a length word, then up to 6144 bytes
};

struct dat_sample {
    uint32_t dat_id;
    uint8_t body[DAT_BODY_SIZE];
    uint32_t seq; // a requester with divisor n is due when seq mod n is 0
};
static_assert(sizeof(dat_sample) == DAT_SAMPLE_SIZE, "a published sample is 6156 bytes");
static_assert(offsetof(dat_sample, body) == 4);
static_assert(offsetof(dat_sample, seq) == 6152);

// Body of `blh`: three f64 then a u32 solution status.
enum : uint32_t {
    DAT_BLH_LAT_OFF = 0,
    DAT_BLH_LON_OFF = 8,
    DAT_BLH_HEIGHT_OFF = 16,
    DAT_BLH_STATUS_OFF = 24,
    DAT_SV_TRACK_COUNTS = 5, // u32 counts at body offsets 0..16
};

// ---- module packets

enum : uint32_t {
    DAT_DSM_FLAGS = 37, // minors 0..36 (dsm and misc)
    DAT_FILE_FLAGS = 9, // minors 0..8
};

struct dat_pub_pkg_dsm {
    uint32_t flags[DAT_DSM_FLAGS];
    uint32_t dat_id;
    uint8_t body[DAT_BODY_SIZE];
};
static_assert(sizeof(dat_pub_pkg_dsm) == 6300, "dsm and misc publish packets are 6300 bytes");

struct dat_pub_pkg_file {
    uint32_t flags[DAT_FILE_FLAGS];
    uint32_t dat_id;
    uint8_t body[DAT_BODY_SIZE];
};
static_assert(sizeof(dat_pub_pkg_file) == 6188, "file publish packets are 6188 bytes");

// Subscription command: data id, frequency, a zero word.
struct dat_sub_cmd {
    uint32_t dat_id;
    uint32_t frq;
    uint32_t zero;
};
static_assert(sizeof(dat_sub_cmd) == 12, "subscription command is 12 bytes");

// ---- command ids and action types

enum : uint32_t {
    MNG_TO_GNSS_CMD_ID__SUB_DAT = 38,
    MNG_TO_GNSS_CMD_ID__SUB_LOW_FRQ_DAT = 39,
    MNG_TO_GNSS_CMD_ID__SET_BASE_POSITION = 43,
    MNG_TO_GNSS_CMD_ID__SET_OUTPUT_INTERVAL = 49,
    MNG_TO_DSM_CMD_ID__SUB_DAT = 89,
    MNG_TO_DSM_CMD_ID__PUBLISH_DAT = 90,
    MNG_TO_MISC_CMD_ID__SUB_DAT = 78,
    MNG_TO_MISC_CMD_DATA__PUBLISH_DAT = 79,
    MNG_TO_FILE_CMD_ID__PUBLISH_DATA = 32,

};
