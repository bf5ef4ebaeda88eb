// Settings read by the alert mails and the FTP push queue: the mail switches,
// recipients and account, the user-log switches, the FTP push servers and the
// hardware facts of the low-battery rule. Production reads the configuration
// store and the hardware description; tests install their own table.
#pragma once
#include <cstddef>
#include <cstdint>

enum : uint32_t {
    NOTIFY_MAIL_EX_FLAGS = 5, // power_on, ex_power, low_bat, ftp_push_fail, spare
    NOTIFY_USERLOG_FLAGS = 13,
    NOTIFY_USERLOG_FTP_PUSH = 6,   // user-log switch "ftp_push"
    NOTIFY_USERLOG_EMAIL_WARN = 7, // user-log switch "email_warn"
    NOTIFY_MAIL_ADDR_LEN = 100,
    NOTIFY_SERIAL_LEN = 7,
};

#pragma pack(push, 1)
// Sender account of the alert mails.
struct notify_mail_account {
    char name[50]; // sender address, also the login user
    char password[20];
    char server[50];
};

// One FTP push server of the record table.
struct notify_ftp_server {
    uint32_t index;
    char description[20];
    uint32_t addr; // IPv4, network order
    uint32_t port;
    char directory[20];
    char user[20];
    char password[20];
    char local_dir[20];
};
#pragma pack(pop)
static_assert(sizeof(notify_mail_account) == 120, "mail account record is 120 bytes");
static_assert(sizeof(notify_ftp_server) == 112, "FTP server record is 112 bytes");

struct notify_settings {
    int (*mail_alert_ex_enable)(uint8_t flags[NOTIFY_MAIL_EX_FLAGS]);
    int (*mail_alert_addr)(char *addr1, size_t len1, char *addr2, size_t len2, char *addr3, size_t len3);
    int (*email_config)(notify_mail_account *acc);
    int (*userlog_config)(uint8_t flags[NOTIFY_USERLOG_FLAGS]);
    int (*ftp_server)(uint32_t channel, notify_ftp_server *srv); // channel 1..3
    uint32_t (*board_type)();                                    // GNSS board record 0
    uint32_t (*power_type)();
    void (*serial)(char out[NOTIFY_SERIAL_LEN + 1]); // receiver serial number text
};

const notify_settings &notify_settings_get();
// Install a table (nullptr restores the production one).
void notify_settings_set(const notify_settings *s);

// One user-log switch (NOTIFY_USERLOG_*); off when the switches cannot be read.
bool notify_userlog_on(uint32_t which);
