// Byte layouts of the shared device set's requests and answers that carry more
// than one field (after the requester's module word). Packed, native
// little-endian; texts are zero padded and read within their field.
#pragma once
#include <cstdint>

#include "action/radio_addtion.h"
#include "conf/conf_channel.h"
#include "conf/conf_records.h"
#include "sys/firewall_types.h"

enum : uint32_t {
    DEV_IO_CONFIG_ENTRIES = 33,
    DEV_SUB_LIST_TYPES = 65,
    DEV_RTK_HOST_SIZE = 256,
    DEV_RTK_SOURCE_SIZE = 322,
    DEV_RTK_ACCOUNT_SIZE = 128,
    DEV_CHANNEL_LIST_SIZE = 456,
    DEV_FIREWALL_ANSWER_SIZE = 1200,
};

#pragma pack(push, 1)

// One stored subscription of a port (16 bytes).
struct dev_sub_record {
    uint32_t io_id;
    uint32_t dat_id;
    uint32_t frq;
    uint32_t param;
};

// The requester module's switched-on subscriptions (532 bytes).
struct dev_io_data_config_list {
    uint32_t count;
    dev_sub_record entry[DEV_IO_CONFIG_ENTRIES];
};

// The frequency code of every data type on one port of the requester (264 bytes).
struct dev_sub_gnss_data_list {
    uint32_t io_id;
    uint32_t frq[DEV_SUB_LIST_TYPES]; // frq[i]: data type i + 1; 0 when none is stored
};

// Network RTK settings of the current type (850 bytes).
struct dev_netrtk_para {
    uint32_t type;
    uint32_t ip; // network order, 0 for a host name
    uint32_t port;
    uint32_t is_host;
    char host[DEV_RTK_HOST_SIZE];
    char source[DEV_RTK_SOURCE_SIZE];
    char name[DEV_RTK_ACCOUNT_SIZE];
    char password[DEV_RTK_ACCOUNT_SIZE];
};

// Recent base positions (520 bytes), in and out.
struct dev_recent_positions {
    uint32_t count; // 0..20
    double tord;
    double last_b, last_l, last_h; // last base position (answer only)
    double b[CONF_RECENT_POSITION_MAX];
    double l[CONF_RECENT_POSITION_MAX];
    double h[CONF_RECENT_POSITION_MAX];
    uint32_t reserved;
};

// One operation on the recent base positions (32 bytes).
struct dev_recent_position_op {
    uint32_t op; // 1 add, 2 delete, 3 modify
    uint32_t index;
    double b, l, h;
};

// PPP range (8 bytes).
struct dev_vtppp_range {
    uint32_t enable;
    int32_t range;
};

// Firewall change (1200 bytes): the block selector (1 service ports,
// 2 anti-attack, 3 MAC filter, 4 port filter; 0 all four), then the four
// blocks of which the selected one is taken.
struct dev_firewall_set {
    uint32_t part;
    fw_para para;
};

// Firewall settings (1200 bytes): the four blocks, then a zero tail.
struct dev_firewall_get {
    fw_para para;
    uint8_t tail[DEV_FIREWALL_ANSWER_SIZE - sizeof(fw_para)];
};

// The radio's whole parameter record (561 bytes) given to misc to refresh
// its channel list: the radio settings, the additional parameters and the
// frequency list.
struct dev_radio_para {
    uint32_t power;
    uint32_t air_baud;
    uint32_t protocol;
    uint32_t stepper;
    float frequency; // MHz
    uint32_t channel;
    radio_addtion addtion;
    conf_channel_list_no_limit channels;
};

#pragma pack(pop)

static_assert(sizeof(dev_sub_record) == 16);
static_assert(sizeof(dev_io_data_config_list) == 532, "io data config list is 532 bytes");
static_assert(sizeof(dev_sub_gnss_data_list) == 264, "subscription list is 264 bytes");
static_assert(sizeof(dev_netrtk_para) == 850, "network RTK record is 850 bytes");
static_assert(sizeof(dev_recent_positions) == 520, "recent positions record is 520 bytes");
static_assert(sizeof(dev_recent_position_op) == 32);
static_assert(sizeof(dev_vtppp_range) == 8);
static_assert(sizeof(dev_firewall_set) == 1200);
static_assert(sizeof(dev_firewall_get) == 1200, "firewall answer is 1200 bytes");
static_assert(sizeof(dev_radio_para) == 561, "radio parameter record is 561 bytes");
