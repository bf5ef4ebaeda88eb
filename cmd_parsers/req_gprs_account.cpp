/*
 * Checks a mobile account record before storing it: each of its six text fields must pass
 * vt_text_single_line within its own array size, or the write is logged and refused with -1;
 * otherwise the result of conf_set_grps_account is returned.
 */
#include "cmd_parsers/req_gprs_account.h"

#include "cmd_parsers/req_adapters.h"
#include "conf/conf_accessors.h"
#include "framework/vt_log.h"
#include "framework/vt_text.h"

int req_write_gprs_account(const uint8_t *in, uint32_t len)
{
    auto acc = req_take<conf_gprs_account>(in, len);
    if (!vt_text_single_line(acc.init_string, sizeof(acc.init_string)) ||
        !vt_text_single_line(acc.dial_string, sizeof(acc.dial_string)) ||
        !vt_text_single_line(acc.account, sizeof(acc.account)) ||
        !vt_text_single_line(acc.password, sizeof(acc.password)) || !vt_text_single_line(acc.apn, sizeof(acc.apn)) ||
        !vt_text_single_line(acc.csd_num, sizeof(acc.csd_num))) {
        VT_LOG(VT_LOG_ERROR, "dial parameter holds a control character, refused\n");
        return -1;
    }
    return conf_set_grps_account(&acc);
}
