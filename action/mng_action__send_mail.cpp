/*
 * Builds alert mails from per-kind templates and sends each through an action that polls a
 * network-worker sender slot. send_mail checks the kind's switch, builds the body, and calls
 * mng_send_mail for each of up to three configured recipients. mng_send_mail checks and fills an
 * mw_mail_record, starts a MNG_ACTION_TYPE_SEND_MAIL action and hands the record to a slot;
 * mng_init__mail_alert registers mng_mail_sendmail as the worker-side sender. Slots given up while
 * sending are marked in g_abandoned until a later mail start finds them finished. Power-status
 * reports drive the low-battery and external-power-off rules through the state kept here.
 */
#include "action/mng_action__send_mail.h"

#include <arpa/inet.h>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <sys/time.h>
#include <vector>

#include "action/mng_notify_settings.h"
#include "framework/vt_clock.h"
#include "framework/vt_command.h"
#include "framework/vt_log.h"
#include "framework/vt_outtime.h"
#include "framework/vt_text.h"
#include "framework/zlog.h"
#include "sys/sys_cmd.h"

namespace
{
// Private area of a mail action.
struct mail_priv {
    uint32_t entry;
    // Starts at MAIL_BUDGET_TICKS minus one poll interval and drops by MAIL_POLL_TICKS at each
    // poll that finds the mail still running.
    int32_t budget; // ticks the mail may still wait
    // -1 until mw_net__start_send_mail succeeds.
    int32_t slot;   // sender slot of this mail
};

// Slots whose action gave up while the mail was still being sent: the next
// mail start frees them once their thread has finished.
bool g_abandoned[MW_MAIL_SLOTS] = {};

// Low-battery rule: consecutive low readings (held at 2), the repeat counter
// (a mail whenever it is 0), and the last power-source word.
uint32_t g_low_count = 0;
uint32_t g_repeat = 0;
uint32_t g_prev_source = 0;

// The SWITCH_* values are byte indexes into the flags read by mail_alert_ex_enable.
enum : uint32_t {
    POWER_SOURCE_BATTERY = 1,
    POWER_SOURCE_EXTERNAL = 2,
    POWER_STATUS_LEN = 20,
    SWITCH_POWER_ON = 0,
    SWITCH_EX_POWER = 1,
    SWITCH_LOW_BAT = 2,
    SWITCH_FTP_PUSH_FAIL = 3,
};

template <size_t N> std::string field(const char (&f)[N])
{
    return std::string(f, strnlen(f, N));
}

// Copies at most N-1 characters and terminates.
template <size_t N> void put(char (&f)[N], const char *v)
{
    snprintf(f, N, "%s", v);
}

// False both when the switch byte is 0 and when the flags cannot be read.
bool switch_on(uint32_t byte)
{
    uint8_t flags[NOTIFY_MAIL_EX_FLAGS] = {};
    return notify_settings_get().mail_alert_ex_enable(flags) == 0 && flags[byte] != 0;
}

void email_warn(const char *body)
{
    if (notify_userlog_on(NOTIFY_USERLOG_EMAIL_WARN)) {
        zlog_info(g_userlog, "Email warning: %s", body);
    }
}

// Every body builder writes at most len bytes and also logs the body to the user log when that is
// enabled.
void body_power_on(const char *, char *body, size_t len)
{
    snprintf(body, len, "Power on");
    email_warn(body);
}

void body_low_battery(const char *text, char *body, size_t len)
{
    snprintf(body, len, "Low battery. %s\n", text);
    email_warn(body);
}

void body_ftp_push_fail(const char *text, char *body, size_t len)
{
    // The text is "channel:N ..." from the push-failure alert; when it does not parse or the
    // server cannot be read, the body stays as send_mail passed it, zeroed and empty.
    int channel = 0;
    conf_ftp_server srv{};
    if (sscanf(text, "channel:%d", &channel) == 1 && channel > 0 &&
        notify_settings_get().ftp_server(static_cast<uint32_t>(channel), &srv) == 0) {
        char addr[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &srv.IP, addr, sizeof(addr));
        snprintf(body, len, "Ftp push is failed, remote Ftp server address: ftp://%s/%s", addr,
                 field(srv.Directory).c_str());
    } else {
        VT_LOG(VT_LOG_ERROR, "conf_get_ftp_server() failure\n");
    }
    email_warn(body);
}

void body_record(const char *text, char *body, size_t len)
{
    snprintf(body, len, "%s", text);
    email_warn(body);
}

void body_ex_power_off(const char *text, char *body, size_t len)
{
    snprintf(body, len, "External power off : %s", text);
    email_warn(body);
}

using body_fn = void (*)(const char *text, char *body, size_t len);

struct mail_template {
    uint32_t kind;
    int switch_byte; // -1: always sent
    body_fn build;
};

// A kind not listed here gets no switch check and an empty body, yet is still mailed.
const mail_template kTemplates[] = {
    {MAIL_KIND_POWER_ON, SWITCH_POWER_ON, body_power_on},
    {MAIL_KIND_LOW_BATTERY, SWITCH_LOW_BAT, body_low_battery},
    {MAIL_KIND_FTP_PUSH_FAIL, SWITCH_FTP_PUSH_FAIL, body_ftp_push_fail},
    {MAIL_KIND_RECORD, -1, body_record},
    {MAIL_KIND_EX_POWER_OFF, SWITCH_EX_POWER, body_ex_power_off},
};

const mail_template *find_template(uint32_t kind)
{
    for (const mail_template &t : kTemplates) {
        if (t.kind == kind) {
            return &t;
        }
    }
    return nullptr;
}

bool missing(const char *v)
{
    return v == nullptr || v[0] == '\0';
}

void make_subject(char *subject, size_t len)
{
    struct timeval tv {
    };
    vt_clock_now(&tv);
    time_t t = tv.tv_sec;
    struct tm tm {
    };
    // Local time, with the serial cut to its first 7 characters by %.7s.
    localtime_r(&t, &tm);
    char serial[NOTIFY_SERIAL_LEN + 1] = {};
    notify_settings_get().serial(serial);
    snprintf(subject, len, "%4d-%02d-%02d %02d:%02d:%02d SN:%.7s", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
             tm.tm_hour, tm.tm_min, tm.tm_sec, serial);
}

// Frees the slots of finished mails whose action has already given up.
void reap_abandoned_slots()
{
    for (int i = 0; i < static_cast<int>(MW_MAIL_SLOTS); ++i) {
        // A slot is given back as soon as its poll no longer reports MW_MAIL_RUNNING, whether the
        // mail succeeded or failed.
        if (g_abandoned[i] && mw_net__poll_send_mail_slot(i) != MW_MAIL_RUNNING) {
            g_abandoned[i] = false;
        }
    }
}

// The message as sendmail reads it: headers, a blank line, the body.
std::string mail_text(const mw_mail_record &rec)
{
    // The single-line checks in mng_send_mail keep each of these header lines from splitting into
    // more headers.
    return "Subject: " + field(rec.subject) + "\nTo: " + field(rec.to) + "\nFrom: " + field(rec.from) + "\n\n" +
           field(rec.body);
}
} // namespace

void mng_init__mail_alert()
{
    // Without this registration the workers have no function to send a record with.
    mw_net__set_mail_sender(mng_mail_sendmail);
    for (bool &a : g_abandoned) {
        a = false;
    }
    g_low_count = 0;
    g_repeat = 0;
    g_prev_source = 0;
}

int mng_mail_sendmail(const mw_mail_record &rec)
{
    const std::string text = mail_text(rec);
    const std::string from = field(rec.from);
    // The login goes to descriptor 4, never the command line: user, then password.
    const std::string login = from + "\n" + field(rec.password) + "\n";
    // With -t sendmail takes the recipients from the To header of the text on its input.
    const std::vector<std::string> argv = {"sendmail", "-f", from, "-t", "-S", field(rec.server), "-au" + from};
    sys_cmd_redirect redir;
    redir.input = &text;
    redir.extra_fd = 4;
    redir.extra_input = &login;
    return sys_cmd_argv(argv, redir) == 0 ? 0 : -1;
}

int mng_send_mail(const char *server, const char *from, const char *password, const char *to, const char *content,
                  uint32_t length)
{
    VT_LOG(VT_LOG_INFO, "mng sending mail ... \n");
    // content must be non-null and every address field non-empty.
    if (content == nullptr || missing(server) || missing(from) || missing(password) || missing(to)) {
        VT_LOG(VT_LOG_ERROR, "pContent( %%p ) is invalid\n");
        return -1;
    }
    mw_mail_record rec{};
    // Header fields and the login must stay one line each, and a recipient
    // must fit its field whole rather than be cut to another address.
    if (!vt_text_single_line(server) || !vt_text_single_line(from) || !vt_text_single_line(password) ||
        !vt_text_single_line(to) || strlen(to) >= sizeof(rec.to)) {
        VT_LOG(VT_LOG_ERROR, "mail server, sender, password or recipient refused\n");
        return -1;
    }
    put(rec.server, server);
    put(rec.from, from);
    put(rec.password, password);
    put(rec.to, to);
    make_subject(rec.subject, sizeof(rec.subject));
    // The subject is built from the serial, so it is checked too before it becomes a header.
    if (!vt_text_single_line(rec.subject)) {
        VT_LOG(VT_LOG_ERROR, "mail subject refused\n");
        return -1;
    }
    // The body is at most length bytes, stops at the first NUL, and is cut to rec.body; a body
    // that fills it has no terminator, which field() bounds when the text is built.
    size_t n = strnlen(content, length);
    memcpy(rec.body, content, n < sizeof(rec.body) ? n : sizeof(rec.body));

    vt_action *act = nullptr;
    if (vt_action_start(MNG_ACTION_TYPE_SEND_MAIL, 0, VT_ACT_ID_NONE, MAIL_POLL_TICKS, &act) != 0) {
        VT_LOG(VT_LOG_ERROR, "vt_action_allocate for mail failure\n");
        return -1;
    }
    mail_priv *priv = vt_action_priv<mail_priv>(act);
    priv->budget = MAIL_BUDGET_TICKS - MAIL_POLL_TICKS;
    priv->slot = -1;

    // Done before the start so slots whose abandoned mails have finished can be handed out again.
    reap_abandoned_slots();
    int slot = -1;
    if (mw_net__start_send_mail(rec, &slot) != 0) {
        // A failed start releases the action at once, so no poll ever runs with slot -1.
        release_action_outtime(priv->entry, act);
        return -1;
    }
    priv->slot = slot;
    return 0;
}

int mng_action__send_mail__outtime(vt_action *act, uint32_t entry)
{
    mail_priv *priv = vt_action_priv<mail_priv>(act);
    int rc = mw_net__poll_send_mail_slot(priv->slot);
    if (rc == 0) {
        VT_LOG(VT_LOG_INFO, "mng send mail success ...\n");
    } else if (rc == MW_MAIL_RUNNING) {
        // Once the budget reaches 0 or below, a running mail is given up.
        if (priv->budget > 0) {
            priv->budget -= MAIL_POLL_TICKS;
            vt_chang_one_outtime_action(entry, MAIL_POLL_TICKS, &act->act_id);
            return 0;
        }
        VT_LOG(VT_LOG_ERROR, "mng send mail outtime ...\n");
        // The slot still belongs to a running thread, so it is marked and reclaimed later by
        // reap_abandoned_slots.
        g_abandoned[priv->slot] = true;
    } else {
        VT_LOG(VT_LOG_ERROR, "mng send mail failure ...\n");
    }
    return release_action_outtime(entry, act);
}

// Returns -1 when the kind's switch is off, otherwise the number of recipients whose mail was
// started (0..3).
int send_mail(uint32_t kind, const char *text)
{
    if (text == nullptr) {
        text = "";
    }
    char body[MAIL_BODY_BUF] = {};
    const mail_template *t = find_template(kind);
    if (t != nullptr) {
        if (t->switch_byte >= 0 && !switch_on(static_cast<uint32_t>(t->switch_byte))) {
            return -1;
        }
        t->build(text, body, sizeof(body));
    }

    char addr[3][NOTIFY_MAIL_ADDR_LEN] = {};
    if (notify_settings_get().mail_alert_addr(addr[0], sizeof(addr[0]), addr[1], sizeof(addr[1]), addr[2],
                                              sizeof(addr[2])) != 0) {
        VT_LOG(VT_LOG_ERROR, "conf_get_mail_alert_addr() failure\n");
        // When the addresses cannot be read all three are cleared, so no mail is started and 0 is
        // returned.
        memset(addr, 0, sizeof(addr));
    }
    conf_mail_account acc{};
    notify_settings_get().email_config(&acc);
    const std::string from = field(acc.name), password = field(acc.password), server = field(acc.server);

    int started = 0;
    for (auto &a : addr) {
        // Forces a terminator so a full-length address cannot run into the next one.
        a[sizeof(a) - 1] = '\0';
        if (a[0] != '\0' && mng_send_mail(server.c_str(), from.c_str(), password.c_str(), a, body,
                                          static_cast<uint32_t>(strlen(body))) == 0) {
            ++started;
        }
    }
    return started;
}

int dev_to_mng_cmd__email_alert__parser(const uint8_t *pkg)
{
    uint32_t len = 0;
    const uint8_t *dat = nullptr;
    if (pkg == nullptr || get_cmd_len(pkg, &len) != 0 || get_cmd_dat(pkg, &dat) != 0) {
        return -1;
    }
    dev_email_alert_req req{};
    memcpy(&req, dat, len < sizeof(req) ? len : sizeof(req));
    // One byte longer than req.text, so the text is always terminated even when the request fills
    // the field.
    char text[sizeof(req.text) + 1] = {};
    memcpy(text, req.text, sizeof(req.text));
    VT_LOG(VT_LOG_INFO, "module( %d ) request mng to do mail alert\n", static_cast<int>(req.mod_id));
    // The number of mails started is not reported back; the command always answers 0.
    send_mail(req.kind, text);
    return 0;
}

void mng_mail_alert__power_on()
{
    send_mail(MAIL_KIND_POWER_ON, "");
}

void mng_mail_alert__power_status(const uint8_t *status, uint32_t len)
{
    // Layout: bytes 0..3 the power-source word, 4..7 and 8..11 the battery A and B levels as
    // floats; a shorter status leaves the rest 0.
    uint8_t st[POWER_STATUS_LEN] = {};
    if (status != nullptr) {
        memcpy(st, status, len < sizeof(st) ? len : sizeof(st));
    }
    uint32_t source = 0;
    float bat_a = 0, bat_b = 0;
    memcpy(&source, st, 4);
    memcpy(&bat_a, st + 4, 4);
    memcpy(&bat_b, st + 8, 4);

    uint8_t flags[NOTIFY_MAIL_EX_FLAGS] = {};
    if (notify_settings_get().mail_alert_ex_enable(flags) != 0) {
        // When the flags cannot be read both rules stay off.
        memset(flags, 0, sizeof(flags));
    }

    if (source == POWER_SOURCE_BATTERY && flags[SWITCH_LOW_BAT] != 0) {
        const uint32_t board = notify_settings_get().board_type();
        const uint32_t power = notify_settings_get().power_type();
        char text[64] = {};
        bool known = true, low = false;
        // Board 1 is low below 20%; board 2 with power type 6 or 2 when both batteries are below
        // 8%; with power type 5 when battery A is below 8%. Other combinations are not judged.
        if (board == 1) {
            low = bat_a < 20.0f;
            snprintf(text, sizeof(text), "Bat %.2f%%", static_cast<double>(bat_a));
        } else if (board == 2 && (power == 6 || power == 2)) {
            low = bat_a < 8.0f && bat_b < 8.0f;
            snprintf(text, sizeof(text), "BatA %.2f%% BatB %.2f%%", static_cast<double>(bat_a),
                     static_cast<double>(bat_b));
        } else if (board == 2 && power == 5) {
            low = bat_a < 8.0f;
            snprintf(text, sizeof(text), "Bat %.2f%%", static_cast<double>(bat_a));
        } else {
            known = false;
        }
        if (known && low) {
            // Mails go out at the 2nd, 12th, 22nd consecutive low reading: the 2nd finds g_repeat
            // 0 and sends, then g_repeat counts 1..9 and back to 0 by the 11th, so the 12th sends
            // again.
            if (++g_low_count >= 2) {
                g_low_count = 2;
                if (g_repeat == 0) {
                    send_mail(MAIL_KIND_LOW_BATTERY, text);
                }
                g_repeat = (g_repeat + 1) % 10;
            }
        } else {
            // One reading that is not low, or an unknown board, restarts the count, so the next
            // low run needs two readings again.
            g_low_count = 0;
            g_repeat = 0;
        }
    } else {
        // Off battery, or with the switch off, only the repeat counter is reset; g_low_count is
        // kept.
        g_repeat = 0;
    }

    // Only a change from external power to battery mails; staying on battery does not, since
    // g_prev_source is updated on every call.
    if (flags[SWITCH_EX_POWER] != 0 && g_prev_source == POWER_SOURCE_EXTERNAL && source == POWER_SOURCE_BATTERY) {
        send_mail(MAIL_KIND_EX_POWER_OFF, "");
    }
    g_prev_source = source;
}
