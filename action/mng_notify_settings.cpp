/*
 * Holds the table of setting readers used by the alert mails and the FTP push queue. A production
 * table is built from the configuration accessors and the hardware readers. Every read goes
 * through one file-local pointer, so an installed table replaces all readers at once.
 */
#include "action/mng_notify_settings.h"

#include "conf/conf_accessors.h"
#include "sys/sys_hw_desc.h"
#include "sys/sys_hw_file.h"

namespace
{
uint32_t hw_board_type()
{
    // Board type 0 stands for "no GNSS board record 0".
    const hw_gnss_board *b = hw_desc_get_gnss_board(0);
    return b != nullptr ? b->board_type : 0;
}

// The hardware description carries no power type: the two-battery and
// one-battery rules of board type 2 stay off until it does.
uint32_t no_power_type()
{
    return 0;
}

void hw_serial(char out[NOTIFY_SERIAL_LEN + 1])
{
    // The whole hardware file block is read onto the stack, and only the serial text is taken from
    // it.
    uint8_t block[HW_FILE_SIZE];
    sys_read_hw_file(block);
    sys_hw_file_serial(block, out);
}

const notify_settings kProduction = {
    .mail_alert_ex_enable = conf_get_mail_alert_ex_enable,
    .mail_alert_addr = conf_get_mail_alert_addr,
    .email_config = conf_get_email_config,
    .userlog_config = conf_get_userlog_config,
    .ftp_server = conf_get_ftp_server,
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
    // The index is checked before the read, so an out-of-range switch never indexes the buffer. A
    // failed read also yields false.
    return which < NOTIFY_USERLOG_FLAGS && g_settings->userlog_config(flags) == 0 && flags[which] != 0;
}
