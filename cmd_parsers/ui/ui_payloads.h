// Wire layouts of the front panel's requests and answers (module 5). Every
// record is packed; addresses are 32-bit values in network order, texts are
// zero-padded.
#pragma once
#include <cstdint>

#include "conf/conf_record.h"
#include "conf/conf_records.h"

#pragma pack(push, 1)
// 284 answer 53: the Ethernet address set.
struct ui_eth_ip {
    uint32_t ip;
    uint32_t gateway;
    uint32_t mask;
    uint32_t dns;
    uint32_t reserved;
};
// 285 answer 54: internal storage, then the USB stick's, in whole MB.
struct ui_disk_info {
    uint32_t total_mb;
    uint32_t avail_mb;
    uint32_t used_mb;
    uint32_t usb_total_mb;
    uint32_t usb_avail_mb;
};
// 288 answer 83: marker name and antenna height of record stream 1.
struct ui_marker_info {
    char marker_name[24];
    float antenna_height;
    uint32_t reserved[3];
};
// 314 answer 67: channel and its frequency (MHz).
struct ui_radio_channel {
    uint32_t channel;
    float frequency;
};
// 316 request and 317 answer 69: the stream number, then its 208-byte record.
struct ui_record_para {
    uint32_t stream;
    conf_record_stream para;
};
// 321 request / answer 70 and 322 request: one subscription of a panel port.
struct ui_sub_info {
    uint32_t io;
    uint32_t dat_id;
    uint32_t frq;
    uint32_t param;
};
// 331 request and 332 answer 74: data source (mount point) of a link.
struct ui_link_source {
    uint32_t link;
    char source[132];
};
// 336 request and 337 answer 76: address of a link.
struct ui_link_ip {
    uint32_t link;
    uint32_t ip;
    uint32_t port;
    uint32_t is_host;
    char host[48];
};
// 338 request and 339 answer 77.
struct ui_link_server_type {
    uint32_t link;
    uint32_t type;
};
// 340 request: account of a link.
struct ui_link_account {
    uint32_t link;
    char name[36];
    char password[36];
};
// 333 forwarded to dsm 73: everything dsm needs to open a link.
struct ui_link_open {
    uint32_t link;
    uint32_t ip;
    uint32_t port;
    uint32_t is_host;
    char host[48];
    uint32_t server_type;
    char source[132];
    char name[36];
    char password[36];
};
// 344 forwarded to misc 38: dial switch, band and dial parameters.
struct ui_3g_power_on {
    uint32_t auto_dial;
    uint32_t band_mode;
    conf_gprs_account account;
    uint8_t reserved[2];
};
// 353 request: language and the display's show time.
struct ui_language_set {
    uint32_t language;
    uint32_t show_time;
};
// 354 answer 86: language, show time, then the OEM receiver type.
struct ui_language_info {
    uint32_t language;
    uint32_t show_time;
    char rec_type[32];
};
#pragma pack(pop)

static_assert(sizeof(ui_eth_ip) == 20);
static_assert(sizeof(ui_disk_info) == 20);
static_assert(sizeof(ui_marker_info) == 40);
static_assert(sizeof(ui_radio_channel) == 8);
static_assert(sizeof(ui_record_para) == 212);
static_assert(sizeof(ui_sub_info) == 16);
static_assert(sizeof(ui_link_source) == 136);
static_assert(sizeof(ui_link_ip) == 64);
static_assert(sizeof(ui_link_server_type) == 8);
static_assert(sizeof(ui_link_account) == 76);
static_assert(sizeof(ui_link_open) == 272);
static_assert(sizeof(ui_3g_power_on) == 352);
static_assert(sizeof(ui_language_set) == 8);
static_assert(sizeof(ui_language_info) == 40);
