// Byte layouts of the web family's requests and answers that carry more than
// one field. Packed, native little-endian; texts are NUL-padded within their
// field and read back only within its width.
#pragma once
#include <cstddef>
#include <cstdint>

#include "conf/conf_record.h"
#include "conf/conf_records.h"

enum : uint32_t {
    CGI_TEXT_20 = 20,
    CGI_MAIL_ADDR_LEN = 100,
    CGI_PATH_LEN = 100,
    CGI_FIRMWARE_LEN = 250,
    CGI_PUSH_LOG_TEXT = 1024,
    CGI_OEM_TEXT = 26,
    CGI_SOURCE_LIST_MAX = 4096,
};

#pragma pack(push, 1)
// Wi-Fi access point (61 answer, 60 request, misc 63 payload).
struct cgi_wifi_ap {
    char ssid[CGI_TEXT_20];
    uint32_t password_type;
    char password[CGI_TEXT_20];
    uint32_t enable; // 1 in the payload to misc
};
// Bluetooth PIN (24 answer, 22 request and misc 52 payload).
struct cgi_bt_pin {
    char pin[CGI_TEXT_20];
};
// A 32-bit value of one link, net server, record stream or port.
struct cgi_indexed_u32 {
    uint32_t index;
    uint32_t value;
};
// Link address (76 answer, 75 request).
struct cgi_link_ip {
    uint32_t link;
    uint32_t ip; // network order, 0 for a host name
    uint32_t port;
    uint32_t is_host;
    char host[48];
};
struct cgi_link_source {
    uint32_t link;
    char source[132];
};
struct cgi_link_account {
    uint32_t link;
    char name[36];
    char password[36];
};
// Net server (90 answer, 89 request, dsm 76 payload).
struct cgi_netserver {
    uint32_t id;
    uint32_t auto_open;
    uint32_t type;
    uint32_t port;
    char name[64];
    char password[64];
    char source[64];
    uint8_t reserved[20];
};
// Link opening (dsm 73 payload).
struct cgi_netlink_open {
    uint32_t link;
    uint32_t server_type;
    uint32_t ip;
    uint32_t port;
    uint32_t is_host;
    char host[64];
    char source[64];
    char name[60];
    char password[64];
};
// Source list query of a link (dsm 101 payload).
struct cgi_source_list_query {
    uint32_t link;
    uint32_t ip;
    uint32_t port;
    uint32_t is_host;
    char host[44];
};
// Record stream with its id (92 answer, 91 request).
struct cgi_record_para {
    uint32_t id;
    conf_record_stream stream;
};
// Modem power-on (misc 38 payload).
struct cgi_3g_power_on {
    uint32_t auto_dial;
    uint32_t band_mode;
    conf_gprs_account account;
    uint8_t reserved[2];
};
// Ethernet address (110 answer, 109 request).
struct cgi_eth_ip {
    uint32_t ip;
    uint32_t gateway;
    uint32_t mask;
    uint32_t dns;
    uint32_t auto_ip;
};
// Subscription of an output port (113 answer, 112 request).
struct cgi_port_sub {
    uint32_t io_id;
    uint32_t dat_id;
    uint32_t frq;
    uint32_t param;
};
struct cgi_mail_alert_addr {
    char addr[3][CGI_MAIL_ADDR_LEN];
};
struct cgi_ftp_encrypt {
    char name[CGI_TEXT_20];
    char password[CGI_TEXT_20];
};
struct cgi_file_base_info {
    char base_name[CGI_TEXT_20];
    char base_num[CGI_TEXT_20];
};
// Antenna settings (file 33 payload, 143 request).
struct cgi_antenna_record {
    uint32_t type_index;
    uint32_t method;
    float height;
    char name[32];
    char num[32];
    char factory[32];
    uint8_t reserved[20];
};
// Antenna settings (144 answer).
struct cgi_antenna_info {
    uint32_t type_index;
    uint32_t method;
    float height;
    char name[32];
    char num[32];
    char factory[32];
    uint8_t reserved[4];
};
// OEM customisation (168 answer, 169 request).
struct cgi_oem_config {
    char manufacturer[CGI_OEM_TEXT];
    char ant_type[CGI_OEM_TEXT];
    char radio_protocol[CGI_OEM_TEXT];
    char rec_type[CGI_OEM_TEXT];
};
// 140: date and time in UTC.
struct cgi_system_time {
    uint16_t year;
    uint16_t month;
    uint16_t day;
    uint16_t hour;
    uint16_t minute;
    uint16_t second;
};
// 141: time since boot.
struct cgi_run_time {
    uint32_t hours;
    uint32_t minutes;
    uint32_t seconds;
};
// 142: whole MB of the internal storage and of the USB disk.
struct cgi_disk_info {
    uint32_t total_mb;
    uint32_t avail_mb;
    uint32_t used_mb;
    uint32_t usb_total_mb;
    uint32_t usb_avail_mb;
};
// 147: the log file.
struct cgi_log_file {
    char path[CGI_PATH_LEN];
    uint32_t size;
};
// 98: the end of the FTP push log.
struct cgi_push_log {
    uint32_t file_size;
    uint32_t text_len;
    char text[CGI_PUSH_LOG_TEXT];
};
// 134 answer: the path of the exported copy.
struct cgi_path {
    char path[CGI_PATH_LEN];
};
// dsm 94 payload: the sensor presence check.
struct cgi_sensor_probe {
    char text[32];
};
#pragma pack(pop)

static_assert(sizeof(cgi_wifi_ap) == 48);
static_assert(sizeof(cgi_bt_pin) == 20);
static_assert(sizeof(cgi_indexed_u32) == 8);
static_assert(sizeof(cgi_link_ip) == 64);
static_assert(sizeof(cgi_link_source) == 136);
static_assert(sizeof(cgi_link_account) == 76);
static_assert(sizeof(cgi_netserver) == 228);
static_assert(sizeof(cgi_netlink_open) == 272);
static_assert(sizeof(cgi_source_list_query) == 60);
static_assert(sizeof(cgi_record_para) == 212);
static_assert(sizeof(cgi_3g_power_on) == 352);
static_assert(sizeof(cgi_eth_ip) == 20);
static_assert(sizeof(cgi_port_sub) == 16);
static_assert(sizeof(cgi_mail_alert_addr) == 300);
static_assert(sizeof(cgi_ftp_encrypt) == 40);
static_assert(sizeof(cgi_file_base_info) == 40);
static_assert(sizeof(cgi_antenna_record) == 128);
static_assert(sizeof(cgi_antenna_info) == 112);
static_assert(sizeof(cgi_oem_config) == 104);
static_assert(sizeof(cgi_system_time) == 12);
static_assert(sizeof(cgi_run_time) == 12);
static_assert(sizeof(cgi_disk_info) == 20);
static_assert(sizeof(cgi_log_file) == 104);
static_assert(sizeof(cgi_push_log) == 1032);
static_assert(sizeof(cgi_path) == 100);
static_assert(sizeof(cgi_sensor_probe) == 32);

// A text field of a request, terminated within its width.
template <size_t N> struct cgi_text {
    char s[N + 1] = {};
    explicit cgi_text(const char (&field)[N])
    {
        for (size_t i = 0; i < N && field[i] != '\0'; ++i) {
            s[i] = field[i];
        }
    }
};
