// Byte layouts of the device-stream family's requests and answers that carry
// more than one field. Packed, native little-endian; texts are zero padded and
// read within their field.
#pragma once
#include <cstdint>

#include "conf/conf_record.h"
#include "conf/conf_records.h"

enum : uint32_t {
    DSM_WIFI_TEXT_SIZE = 20,
    DSM_LINK_HOST_SIZE = 48,
    DSM_LINK_SOURCE_SIZE = 132,
    DSM_LINK_ACCOUNT_SIZE = 36,
    DSM_FEATURE_ENTRIES = 50,
    DSM_FIRMWARE_VERSION_SIZE = 250,
};

#pragma pack(push, 1)

// Status report (255): the data state that drives the panel's data light,
// then the data-source port pair dsm is watching. A report of the state word
// alone (4 bytes) only drives the light.
struct dsm_status_report {
    uint32_t state;
    uint32_t io_pair[2];
};

// Wi-Fi access point (48 bytes): SSID, password type, password, reserved word.
struct dsm_wifi_ap_para {
    char ssid[DSM_WIFI_TEXT_SIZE];
    uint32_t password_type;
    char password[DSM_WIFI_TEXT_SIZE];
    uint32_t reserved;
};

// One value of one network link: {link, value} (8 bytes), the auto-open flag
// and the server type.
struct dsm_link_word {
    uint32_t link;
    uint32_t value;
};

// Network link address (64 bytes).
struct dsm_link_ip_addr {
    uint32_t link;
    uint32_t ip; // network order, 0 for a host name
    uint32_t port;
    uint32_t is_host;
    char host[DSM_LINK_HOST_SIZE];
};

// Network link data source (mount point), 136 bytes.
struct dsm_link_data_source {
    uint32_t link;
    char source[DSM_LINK_SOURCE_SIZE];
};

// Network link account (76 bytes).
struct dsm_link_account {
    uint32_t link;
    char name[DSM_LINK_ACCOUNT_SIZE];
    char password[DSM_LINK_ACCOUNT_SIZE];
};

// Record stream parameters (216 bytes): the stream id, its 208-byte record and
// the elevation mask that goes to the GNSS board with it.
struct dsm_record_para {
    uint32_t id;
    conf_record_stream stream;
    int32_t angle_mask;
};

// One value of one record stream or port: {index, value} (8 bytes), the
// record auto-open flag and the user port's baud rate.
struct dsm_index_word {
    uint32_t index;
    uint32_t value;
};

// One stored subscription of an output port (16 bytes).
struct dsm_sub_record {
    uint32_t io_id;
    uint32_t dat_id;
    uint32_t frq;
    uint32_t param;
};

// Data feature (804 bytes): the switched-on subscriptions of dsm's ports.
struct dsm_data_feature {
    uint32_t count;
    dsm_sub_record entry[DSM_FEATURE_ENTRIES];
};

#pragma pack(pop)

static_assert(sizeof(dsm_status_report) == 12);
static_assert(sizeof(dsm_wifi_ap_para) == 48, "Wi-Fi access point record is 48 bytes");
static_assert(sizeof(dsm_link_word) == 8);
static_assert(sizeof(dsm_link_ip_addr) == 64, "link address record is 64 bytes");
static_assert(sizeof(dsm_link_data_source) == 136, "link data source record is 136 bytes");
static_assert(sizeof(dsm_link_account) == 76, "link account record is 76 bytes");
static_assert(sizeof(dsm_record_para) == 216, "record parameter record is 216 bytes");
static_assert(sizeof(dsm_index_word) == 8);
static_assert(sizeof(dsm_sub_record) == 16, "subscription record is 16 bytes");
static_assert(sizeof(dsm_data_feature) == 804, "data feature record is 804 bytes");

enum : uint32_t {
    DSM_NETLINK_HOST_SIZE = 64,
    DSM_NETLINK_SOURCE_SIZE = 116,
    DSM_NETLINK_LIST_ASK_HOST_SIZE = 44,
};

#pragma pack(push, 1)

// Modem power-on (352 bytes) to misc: auto dial, band mode, the dial record.
struct dsm_3g_power_on {
    uint32_t auto_dial;
    uint32_t band_mode;
    conf_gprs_account account;
    uint8_t reserved[2];
};

// Network link open (272 bytes) to dsm: everything stored for the link.
struct dsm_netlink_open {
    uint32_t link;
    uint32_t server_type;
    uint32_t ip; // network order, 0 for a host name
    uint32_t port;
    uint32_t is_host;
    char host[DSM_NETLINK_HOST_SIZE];
    char source[DSM_NETLINK_SOURCE_SIZE];
    char name[DSM_LINK_ACCOUNT_SIZE];
    char password[DSM_LINK_ACCOUNT_SIZE];
};

// Source list request (60 bytes) to dsm: the link's caster address.
struct dsm_source_list_ask {
    uint32_t link;
    uint32_t ip; // network order, 0 for a host name
    uint32_t port;
    char host[DSM_NETLINK_LIST_ASK_HOST_SIZE];
    uint32_t is_host;
};

// Wi-Fi access point mode (48 bytes) to misc: SSID, password type, password, switch.
struct dsm_wifi_mode_ap {
    char ssid[DSM_WIFI_TEXT_SIZE];
    uint32_t password_type;
    char password[DSM_WIFI_TEXT_SIZE];
    uint32_t enable;
};

#pragma pack(pop)

static_assert(sizeof(dsm_3g_power_on) == 352, "modem power-on record is 352 bytes");
static_assert(sizeof(dsm_netlink_open) == 272, "link open record is 272 bytes");
static_assert(sizeof(dsm_source_list_ask) == 60, "source list request is 60 bytes");
static_assert(sizeof(dsm_wifi_mode_ap) == 48, "access point mode record is 48 bytes");
