// Alert mails: the body of each alert kind, one mail per recipient handed to a
// sender slot of the network workers, and a watching action per mail that
// polls that mail's slot every 50 ticks for up to 6000 ticks. The sender
// runs sendmail on the slot's thread with the message on its standard input.
#pragma once
#include "framework/vt_action_types.h"
#include <cstdint>

#include "framework/vt_action.h"
#include "sys/net_workers.h"

enum : uint32_t {
    MAIL_KIND_POWER_ON = 1,
    MAIL_KIND_LOW_BATTERY = 2,
    MAIL_KIND_FTP_PUSH_FAIL = 3,
    MAIL_KIND_RECORD = 5, // text reported by a module, always sent
    MAIL_KIND_EX_POWER_OFF = 7,

    MAIL_BODY_BUF = 2048,
    MAIL_BUDGET_TICKS = 6000,
    MAIL_POLL_TICKS = 50,

    DEV_TO_MNG_CMD_ID__EMAIL_ALERT = 407,
};

#pragma pack(push, 1)
// Request 407 of the shared device set.
struct dev_email_alert_req {
    uint32_t mod_id;
    uint32_t kind;
    char text[512];
};
#pragma pack(pop)
static_assert(sizeof(dev_email_alert_req) == 520, "mail alert request is 520 bytes");

// Start-up: plugs the sendmail sender into the mail slots and clears the
// low-battery counters. Call after mw_net__init().
void mng_init__mail_alert();

// Builds the body of `kind` (nothing is sent when its switch is off) and
// mails it to every non-empty recipient. Returns the number of mails started,
// or -1 when the kind's switch is off.
int send_mail(uint32_t kind, const char *text);

// One mail to one recipient: fills the record, starts its watching action and
// a sender slot. 0, or -1 (missing or multi-line field, no action, no slot).
int mng_send_mail(const char *server, const char *from, const char *password, const char *to, const char *content,
                  uint32_t length);

// Request 407: {module id, kind, text}; no answer.
int dev_to_mng_cmd__email_alert__parser(const uint8_t *pkg);

// Start-up trigger: the power-on mail (kind 1, when its switch is on).
void mng_mail_alert__power_on();

// The power status answered by misc (20 bytes: source word 1 battery / 2
// external, then the battery levels as floats): low-battery and external-power-off mails.
void mng_mail_alert__power_status(const uint8_t *status, uint32_t len);

// Watching action of one mail (registered as MNG_ACTION_TYPE_SEND_MAIL).
int mng_action__send_mail__outtime(vt_action *act, uint32_t entry);

// The sender run on a slot's thread: runs "sendmail -f FROM -t -S SERVER
// -auFROM" with the message on its standard input (no file: a fixed name in
// /tmp could be planted as a link to any file) and the login on descriptor 4.
int mng_mail_sendmail(const mw_mail_record &rec);
