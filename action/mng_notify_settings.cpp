#include "action/mng_notify_settings.h"

#include "mng/mng_hw_desc.h"
#include "sys/sys_hw_file.h"

namespace
{
// Values whose accessors are not part of this build yet read as unavailable.
int no_flags(uint8_t *)
{
    return -1;
}
int no_addr(char *, size_t, char *, size_t, char *, size_t)
{
    return -1;
}
int no_account(notify_mail_account *)
{
    return -1;
}
int no_server(uint32_t, notify_ftp_server *)
{
    return -1;
}

uint32_t hw_board_type()
{
    const hw_gnss_board *b = hw_desc_get_gnss_board(0);
    return b != nullptr ? b->board_type : 0;
}

uint32_t no_power_type()
{
    return 0;
}

void hw_serial(char out[NOTIFY_SERIAL_LEN + 1])
{
    uint8_t block[HW_FILE_SIZE];
    sys_read_hw_file(block);
    sys_hw_file_serial(block, out);
}

const notify_settings kProduction = {
    .mail_alert_ex_enable = no_flags,
    .mail_alert_addr = no_addr,
    .email_config = no_account,
    .userlog_config = no_flags,
    .ftp_server = no_server,
    .board_type = hw_board_type,
    .power_type = no_power_type,
    .serial = hw_serial,
};

const notify_settings *g_settings = &kProduction;
} // namespace

const notify_settings &notify_settings_get()
{
    return *g_settings;
}

void notify_settings_set(const notify_settings *s)
{
    g_settings = s != nullptr ? s : &kProduction;
}

bool notify_userlog_on(uint32_t which)
{
    uint8_t flags[NOTIFY_USERLOG_FLAGS] = {};
    return which < NOTIFY_USERLOG_FLAGS && g_settings->userlog_config(flags) == 0 && flags[which] != 0;
}
