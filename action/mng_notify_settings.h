// Settings read by the alert mails and the FTP push queue: the mail switches,
// recipients and account, the user-log switches, the FTP push servers and the
// hardware facts of the low-battery rule. Production reads the configuration
// accessors, the record table and the hardware description; tests install
// their own table.
#pragma once
#include <cstddef>
#include <cstdint>

#include "conf/conf_record.h"
#include "conf/conf_records.h"

enum : uint32_t {
    NOTIFY_MAIL_EX_FLAGS = CONF_MAIL_ALERT_EX_FLAGS, // power_on, ex_power, low_bat, ftp_push_fail, spare
    NOTIFY_USERLOG_FLAGS = CONF_USERLOG_FLAGS,
    NOTIFY_USERLOG_FTP_PUSH = 6,   // user-log switch "ftp_push"
    NOTIFY_USERLOG_EMAIL_WARN = 7, // user-log switch "email_warn"
    NOTIFY_MAIL_ADDR_LEN = 100,
    NOTIFY_SERIAL_LEN = 7,
};

struct notify_settings {
    int (*mail_alert_ex_enable)(uint8_t flags[NOTIFY_MAIL_EX_FLAGS]);
    int (*mail_alert_addr)(char *addr1, size_t len1, char *addr2, size_t len2, char *addr3, size_t len3);
    int (*email_config)(conf_mail_account *acc);
    int (*userlog_config)(uint8_t flags[NOTIFY_USERLOG_FLAGS]);
    int (*ftp_server)(uint32_t channel, conf_ftp_server *srv); // channel 1..3
    uint32_t (*board_type)();                                  // GNSS board record 0
    uint32_t (*power_type)();
    void (*serial)(char out[NOTIFY_SERIAL_LEN + 1]); // receiver serial number text
};

const notify_settings &notify_settings_get();
// Install a table (nullptr restores the production one).
void notify_settings_set(const notify_settings *s);

// One user-log switch (NOTIFY_USERLOG_*); off when the switches cannot be read.
bool notify_userlog_on(uint32_t which);
