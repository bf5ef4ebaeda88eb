// Payloads the start-up sends to misc, gnss and dsm.
#pragma once
#include <cstdint>

#include "conf/conf_channel.h"

#pragma pack(push, 1)

// misc 63: Wi-Fi access point.
struct init_wifi_ap {
    char ssid[20];
    uint32_t ap_param; // password type
    char password[20];
    uint32_t one;
};

// misc 61: radio parameters and the frequency list.
struct init_radio_param {
    float frequency;
    uint32_t air_baud;
    uint32_t power;
    uint32_t protocol;
    uint32_t stepper;
    uint32_t sensitivity;
    uint32_t fec;
    uint32_t callsign_enable;
    uint32_t callsign_interval;
    char callsign_message[21];
    conf_channel_list_no_limit channels;
};

// dsm 73: open a datalink.
struct init_netlink_open {
    uint32_t link_index; // link + 6, 18 for the cloud link
    uint32_t server_type;
    uint32_t ip;
    uint16_t port;
    uint16_t by_name;
    uint16_t zero;
    char domain[50];
    char account[50];
    char password[20];
    char source[128];
    uint8_t tail[6];
};

// dsm 76: open a network server.
struct init_netserver_open {
    uint32_t link_index; // 13..16
    uint32_t server_type;
    char address[128];
    uint32_t dsm_port;
    uint16_t port;
    char account[50];
    char password[20];
    double base_lat;
    double base_lon;
};

// dsm 91: user serial port rate.
struct init_uart_baud {
    uint32_t port;
    uint32_t baud;
};

// ui 49: panel language and display time.
struct init_ui_language {
    uint32_t language;
    uint32_t show_time;
};

#pragma pack(pop)

static_assert(sizeof(init_wifi_ap) == 48);
static_assert(sizeof(init_radio_param) == 561);
static_assert(sizeof(init_netlink_open) == 272);
static_assert(offsetof(init_netlink_open, domain) == 18);
static_assert(offsetof(init_netlink_open, account) == 68);
static_assert(offsetof(init_netlink_open, password) == 118);
static_assert(offsetof(init_netlink_open, source) == 138);
static_assert(sizeof(init_netserver_open) == 228);
static_assert(offsetof(init_netserver_open, dsm_port) == 136);
static_assert(offsetof(init_netserver_open, account) == 142);
static_assert(offsetof(init_netserver_open, password) == 192);
static_assert(offsetof(init_netserver_open, base_lat) == 212);
static_assert(sizeof(init_uart_baud) == 8);
static_assert(sizeof(init_ui_language) == 8);
