/*
 * Registers the watching actions of the alert mail and of the two FTP push features for module 0.
 * Each is registered with only a timeout handler and no answer handler.
 */
#include "action/mng_notify.h"

#include "action/mng_action__ftp_push.h"
#include "action/mng_action__send_mail.h"
#include "framework/vt_module_ids.h"

int mng_notify_register_action_types()
{
    // The chain stops at the first refused type. Types registered before it stay registered when
    // -1 is returned.
    if (register_action_type(VT_MOD_ID_MNG, MNG_ACTION_TYPE_SEND_MAIL, nullptr, mng_action__send_mail__outtime) != 0 ||
        register_action_type(VT_MOD_ID_MNG, MNG_ACTION_TYPE_FTP_PUSH_TIMER, nullptr,
                             mng_action__check_ftp_push__outtime) != 0 ||
        register_action_type(VT_MOD_ID_MNG, MNG_ACTION_TYPE_FTP_PUSH, nullptr, mng_action__ftp_push_queue__outtime) !=
            0) {
        return -1;
    }
    return 0;
}
