// Byte layouts of the records that the configuration accessors exchange with
// the request handlers and the other modules. Packed, native little-endian;
// texts are zero terminated within their field. The firewall blocks are
// defined once, in sys/firewall_types.h.
#pragma once
#include <cstdint>

#include "sys/firewall_types.h"

enum : uint32_t {
    CONF_GPRS_TEXT_SIZE = 64,
    CONF_GPRS_CSD_NUM_SIZE = 20,
    CONF_MAIL_NAME_SIZE = 50,
    CONF_MAIL_PASSWORD_SIZE = 20,
    CONF_MAIL_SERVER_SIZE = 50,
    CONF_CLOUD_TEXT_SIZE = 120,
    CONF_CLOUD_DOMAIN_SIZE = 64,
    CONF_CLOUD_USER_SIZE = 20,
    CONF_CLOUD_ANTI_THEFT_SIZE = 36,
    CONF_PTU_TEXT_SIZE = 32,
    CONF_PTU_DECT_SIZE = 48,
    CONF_PTU_COMMAND_SIZE = 240,
    CONF_USERLOG_FLAGS = 13,
    CONF_MAIL_ALERT_EX_FLAGS = 5,
    CONF_SATELLITE_ITEMS = 7,
    CONF_SIGNAL_TRACK_FLAGS = 20,
    CONF_SNR_FLAGS = 3,
    CONF_SATELLITE_TYPE_FLAGS = 5,
    CONF_RECENT_POSITION_MAX = 20,
};

#pragma pack(push, 1)

// Modem dial settings (the 342-byte dial parameter record).
struct conf_gprs_account {
    char init_string[CONF_GPRS_TEXT_SIZE];
    char dial_string[CONF_GPRS_TEXT_SIZE];
    char account[CONF_GPRS_TEXT_SIZE];
    char password[CONF_GPRS_TEXT_SIZE];
    char apn[CONF_GPRS_TEXT_SIZE];
    char csd_num[CONF_GPRS_CSD_NUM_SIZE];
    uint8_t csd_enable;
    uint8_t csd_base; // 1 base, 0 rover
};

// Sender account of the alert mails.
struct conf_mail_account {
    char name[CONF_MAIL_NAME_SIZE];
    char password[CONF_MAIL_PASSWORD_SIZE];
    char server[CONF_MAIL_SERVER_SIZE];
};

// Buzzer settings passed to the panel (20 bytes); the store keeps only the
// recording beep.
struct conf_buzzer_control {
    uint32_t buzzer_state;
    uint32_t buzzer_recording;
    uint32_t reserved[3];
};

// Base position: mode code 1 none, 2 auto, 3 manual; latitude and longitude
// in degrees, height in metres.
struct conf_base_position {
    uint32_t base_mode;
    double b;
    double l;
    double h;
};

// Cloud account.
struct conf_cloud_para {
    char domain[CONF_CLOUD_TEXT_SIZE];
    char name[CONF_CLOUD_TEXT_SIZE];
    char password[CONF_CLOUD_TEXT_SIZE];
};

// Cloud service parameters (the 168-byte record given to gnss).
struct conf_cloud_service_para {
    char domain[CONF_CLOUD_DOMAIN_SIZE];
    uint32_t port;
    char user_name[CONF_CLOUD_USER_SIZE];
    char user_passwd[CONF_CLOUD_USER_SIZE];
    uint32_t mode;
    uint32_t mode_interval;
    uint32_t auto_open;
    char anti_theft_passwd[CONF_CLOUD_ANTI_THEFT_SIZE];
    uint32_t upload_position;
    uint32_t remote_control;
    uint32_t anti_theft_open;
};

// Meteorological sensor record (364 bytes); the status word closes it.
struct conf_ptu_info {
    char type[CONF_PTU_TEXT_SIZE];
    char id[CONF_PTU_TEXT_SIZE];
    uint32_t baud_rate;
    uint32_t interval;
    char dect_type[CONF_PTU_DECT_SIZE];
    char command[CONF_PTU_COMMAND_SIZE];
    uint32_t status;
};

// The domestic sensor's record (460 bytes): three detection types.
struct conf_ptu_info_domestic {
    char type[CONF_PTU_TEXT_SIZE];
    char id[CONF_PTU_TEXT_SIZE];
    uint32_t baud_rate;
    uint32_t interval;
    char dect_type_t[CONF_PTU_DECT_SIZE];
    char dect_type_p[CONF_PTU_DECT_SIZE];
    char dect_type_h[CONF_PTU_DECT_SIZE];
    char command[CONF_PTU_COMMAND_SIZE];
    uint32_t status;
};

#pragma pack(pop)

static_assert(sizeof(conf_gprs_account) == 342, "dial parameter record is 342 bytes");
static_assert(sizeof(conf_mail_account) == 120, "mail account record is 120 bytes");
static_assert(sizeof(conf_buzzer_control) == 20, "buzzer record is 20 bytes");
static_assert(sizeof(conf_base_position) == 28, "base position record is 28 bytes");
static_assert(sizeof(conf_cloud_para) == 360, "cloud record is 360 bytes");
static_assert(sizeof(conf_cloud_service_para) == 168, "cloud service record is 168 bytes");
static_assert(sizeof(conf_ptu_info) == 364, "sensor record is 364 bytes");
static_assert(sizeof(conf_ptu_info_domestic) == 460, "domestic sensor record is 460 bytes");
