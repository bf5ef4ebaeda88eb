/*
 * Queues files the recorder asks to push and uploads them one at a time through the network
 * workers. The parser builds an ftp_push_record from the server configured for the request's
 * channel and appends an entry. The periodic queue timer starts the head's upload and a follower
 * push action, which polls it every FTP_PUSH_POLL_TICKS, retries on failure, writes the push log,
 * mails a final failure and then dequeues. Only the head is ever marked busy, and
 * g_push_action_live tells the timer whether a follower already exists.
 */
#include "action/mng_action__ftp_push.h"

#include <arpa/inet.h>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include "action/mng_action__send_mail.h"
#include "action/mng_notify_settings.h"
#include "framework/vt_clock.h"
#include "framework/vt_command.h"
#include "framework/vt_log.h"
#include "framework/vt_outtime.h"
#include "framework/vt_path.h"
#include "framework/vt_text.h"
#include "framework/zlog.h"

namespace
{
// Queue node owned by g_queue: allocated with new by the parser and freed only by dequeue_head.
struct push_entry {
    ftp_push_record rec;
    uint32_t channel;
    uint32_t busy;       // 1 while its upload runs
    // Starts at FTP_PUSH_RETRIES and drops by one per failed attempt, so one entry gets 1 + 10 =
    // 11 attempts before it is logged as a failure.
    uint32_t push_count; // retries left
    push_entry *next;
};

// Singly linked first-in first-out list; count always matches the number of nodes and is what the
// queue limit and mng_ftp_push_queue_count read.
struct push_queue {
    push_entry *head = nullptr;
    push_entry *tail = nullptr;
    uint32_t count = 0;
};

push_queue g_queue;
bool g_push_action_live = false; // a push action follows the running head

// Roots a local file must lie under; whatever follows the root, minus the file name, becomes the
// remote subdirectory.
const char *const kMountPrefixes[] = {"/mnt", "/media/sda1", "/data/app/logs"};
// Indexed by FTP_PUSH_RESULT_*; record_ftp_push_log refuses results above OVERTIME, so the index
// stays within these three.
const char *const kResultText[] = {"success", "failure", "overtime"};

// The fixed char fields may lack a terminator; strnlen stops at N so the copy never reads past the
// array.
template <size_t N> std::string field(const char (&f)[N])
{
    return std::string(f, strnlen(f, N));
}

void append(push_entry *e)
{
    e->next = nullptr;
    if (g_queue.tail != nullptr) {
        g_queue.tail->next = e;
    } else {
        g_queue.head = e;
    }
    g_queue.tail = e;
    ++g_queue.count;
}

// Clearing tail when the last node leaves keeps append from linking onto a freed node.
void dequeue_head()
{
    push_entry *e = g_queue.head;
    if (e == nullptr) {
        return;
    }
    g_queue.head = e->next;
    if (g_queue.head == nullptr) {
        g_queue.tail = nullptr;
    }
    --g_queue.count;
    delete e;
}

// A path component "..", or a character that would add lines to the push log.
bool unsafe_path(const std::string &path)
{
    // Control characters and DEL are refused outright.
    for (unsigned char c : path) {
        if (c < 0x20 || c == 0x7f) {
            return true;
        }
    }
    // The loop runs while pos <= size so the last component, even an empty one after a trailing
    // slash, is checked: "/mnt/a/.." splits into "", "mnt", "a", ".." and is refused, while "..x"
    // is not, since only a component of exactly ".." matches.
    size_t pos = 0;
    while (pos <= path.size()) {
        size_t slash = path.find('/', pos);
        size_t end = slash == std::string::npos ? path.size() : slash;
        if (path.compare(pos, end - pos, "..") == 0) {
            return true;
        }
        // At the end end equals size, so pos becomes size + 1 and the loop stops.
        pos = end + 1;
    }
    return false;
}

// The local file's directory below its mount prefix ("" at the mount point);
// false when the file lies under none of the prefixes.
bool remote_subdir(const std::string &local, std::string &sub)
{
    if (unsafe_path(local)) {
        return false;
    }
    for (const char *p : kMountPrefixes) {
        size_t n = strlen(p);
        // A '/' must follow the prefix, so "/mntx/a" does not match "/mnt". For
        // "/media/sda1/rec/a.dat" rest is "/rec/a.dat" and sub "/rec"; for "/mnt/a.dat" rfind
        // finds 0 and sub is "".
        if (local.compare(0, n, p) == 0 && local.size() > n && local[n] == '/') {
            std::string rest = local.substr(n);
            sub = rest.substr(0, rest.rfind('/'));
            return true;
        }
    }
    return false;
}

void userlog_push(const char *what, const ftp_push_record &rec)
{
    if (notify_userlog_on(NOTIFY_USERLOG_FTP_PUSH)) {
        zlog_info(g_userlog, "FTP push data %s host: %s:%d", what, field(rec.host).c_str(), static_cast<int>(rec.port));
    }
}

// The push action that follows the head's upload.
void start_push_action()
{
    // On failure g_push_action_live stays false, so the next timer tick tries again to start a
    // follower for the running head.
    vt_action *act = nullptr;
    if (vt_action_start(MNG_ACTION_TYPE_FTP_PUSH, 0, VT_ACT_ID_NONE, FTP_PUSH_POLL_TICKS, &act) != 0) {
        VT_LOG(VT_LOG_ERROR, "vt_action_allocate for ftp push failure\n");
        return;
    }
    g_push_action_live = true;
    VT_LOG(VT_LOG_INFO, "create a new one time ftp put! \n");
}

// The head is removed before the action is released, and the flag cleared, so the next timer tick
// starts the next entry.
int finish_push(vt_action *act, uint32_t entry)
{
    dequeue_head();
    g_push_action_live = false;
    return release_action_outtime(entry, act);
}
} // namespace

int mng_init__ftp_push_queue()
{
    // Nodes are freed before the struct is reset; resetting first would lose them.
    while (g_queue.head != nullptr) {
        dequeue_head();
    }
    g_queue = {};
    g_push_action_live = false;
    return 0;
}

int mng_check_ftp_push_init()
{
    VT_LOG(VT_LOG_INFO, "mng  start ftp_push timer  ... \n");
    vt_action *act = nullptr;
    if (vt_action_start(MNG_ACTION_TYPE_FTP_PUSH_TIMER, 0, VT_ACT_ID_NONE, FTP_PUSH_TIMER_TICKS, &act) != 0) {
        VT_LOG(VT_LOG_ERROR, "vt_action_allocate for ftp push timer failure\n");
        return -1;
    }
    return 0;
}

int file_to_mng_cmd__set_ftp_push_file__parser(const uint8_t *pkg)
{
    VT_LOG(VT_LOG_INFO, "file request mng to ftp push file\n");
    uint32_t len = 0;
    const uint8_t *dat = nullptr;
    if (pkg == nullptr || get_cmd_len(pkg, &len) != 0 || get_cmd_dat(pkg, &dat) != 0) {
        return -1;
    }
    file_set_ftp_push_file_req req{};
    // A shorter payload leaves the rest of req zeroed; field() bounds any unterminated path.
    memcpy(&req, dat, len < sizeof(req) ? len : sizeof(req));
    VT_LOG(VT_LOG_INFO, "ftp push channel : %d \n", static_cast<int>(req.channel));
    if (req.channel < 1 || req.channel > FTP_PUSH_CHANNELS) {
        VT_LOG(VT_LOG_ERROR, "pstFileSetFtpPushFile->ftp_push_channel( %d ) is invalid\n",
               static_cast<int>(req.channel));
        return -1;
    }
    conf_ftp_server srv{};
    if (notify_settings_get().ftp_server(req.channel, &srv) != 0) {
        VT_LOG(VT_LOG_ERROR, "conf_get_ftp_server() failure\n");
        return -1;
    }

    ftp_push_record rec{};
    rec.mode = 0;
    vt_text_put(rec.user, field(srv.UserName).c_str());
    vt_text_put(rec.password, field(srv.UserPasswd).c_str());
    char host[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &srv.IP, host, sizeof(host));
    vt_text_put(rec.host, host);
    rec.port = srv.Port;

    // The server's local directory picks the path: one containing "logs" pushes log_path, any
    // other pushes record_path.
    const bool log_file = field(srv.LocalDir).find("logs") != std::string::npos;
    const std::string local = log_file ? field(req.log_path) : field(req.record_path);
    std::string sub;
    // The length is checked so the whole path fits in rec.local_file with its terminator rather
    // than being cut.
    if (local.size() >= sizeof(rec.local_file) || !remote_subdir(local, sub)) {
        VT_LOG(VT_LOG_ERROR, "local_file( %s ) on invalid path\n", local.c_str());
        return -1;
    }
    // A trailing slash is dropped because sub starts with '/': Directory "/up/" and sub "/rec"
    // give "/up/rec"; both empty give "/".
    std::string remote = field(srv.Directory);
    if (!remote.empty() && remote.back() == '/') {
        remote.pop_back();
    }
    remote += sub;
    if (remote.empty()) {
        remote.push_back('/'); // the server's root directory
    }
    if (remote.size() >= sizeof(rec.remote_dir)) {
        VT_LOG(VT_LOG_ERROR, "remote_dir( %s ) too long\n", remote.c_str());
        return -1;
    }
    vt_text_put(rec.remote_dir, remote.c_str());
    vt_text_put(rec.local_file, local.c_str());

    // The password is never logged.
    VT_LOG(VT_LOG_INFO,
           "\n\tftp push : \n\t name( %s ) \n\t tpwd( %s )  \n\t tip( %s ) \n\t remote_dir( %s )\n\t locale_file( %s "
           ")\n\n",
           field(rec.user).c_str(), "******", host, remote.c_str(), local.c_str());

    // The limit is kept here, where the queue grows: a burst of requests
    // between two timer ticks can neither grow it without bound nor make the
    // timer drop the files already waiting.
    if (g_queue.count >= FTP_PUSH_QUEUE_MAX) {
        VT_LOG(VT_LOG_ERROR, "ftp push queue full (%d files): %s not queued\n", static_cast<int>(g_queue.count),
               local.c_str());
        return -1;
    }
    // Every entry starts idle with a full retry count; only mng_check_ftp_push marks it busy.
    push_entry *e = new push_entry{};
    e->rec = rec;
    e->channel = req.channel;
    e->busy = 0;
    e->push_count = FTP_PUSH_RETRIES;
    append(e);
    return 0;
}

int mng_check_ftp_push()
{
    if (g_queue.count == 0) {
        VT_LOG(VT_LOG_DEBUG, "ftp_push_data_queue_is_empty  ... \n");
        return -1;
    }
    push_entry *head = g_queue.head;
    if (head->busy != 0) {
        VT_LOG(VT_LOG_DEBUG, "ftp_push_data_queue_is_busy  ... \n");
        return MW_FTP_PUT_RUNNING;
    }
    // Marked busy before the start so a later tick does not start it twice; cleared again on
    // failure so the next tick retries.
    head->busy = 1;
    if (mw_net__start_ftp_put(head->rec) != 0) {
        head->busy = 0;
        VT_LOG(VT_LOG_ERROR, "mw_net__start_ftp_put failure\n");
        return -1;
    }
    return 0;
}

int mng_action__check_ftp_push__outtime(vt_action *act, uint32_t entry)
{
    // Runs on every timer expiry; the timer is always re-armed below whatever the outcome.
    int rc = mng_check_ftp_push();
    // A running head without a follower (its action could not be had) gets one now.
    if (rc == 0 || (rc == MW_FTP_PUT_RUNNING && !g_push_action_live)) {
        start_push_action();
    }
    vt_chang_one_outtime_action(entry, FTP_PUSH_TIMER_TICKS, &act->act_id);
    return 0;
}

int mng_action__ftp_push_queue__outtime(vt_action *act, uint32_t entry)
{
    VT_LOG(VT_LOG_DEBUG, "mng   ftp_push_queue__outtime\n");
    push_entry *head = g_queue.head;
    // With no head, or an idle head, nothing is left to follow, so the action releases itself and
    // clears the flag.
    if (head == nullptr || head->busy == 0) {
        g_push_action_live = false;
        return release_action_outtime(entry, act);
    }
    // 0 means the upload finished, MW_FTP_PUT_FAILED means it failed, any other value means it is
    // still running and is polled again.
    int rc = mw_net__poll_ftp_put();
    if (rc == 0) {
        userlog_push("success", head->rec);
        record_ftp_push_log(head->channel, FTP_PUSH_RESULT_SUCCESS, field(head->rec.local_file).c_str());
        return finish_push(act, entry);
    }
    if (rc == MW_FTP_PUT_FAILED) {
        VT_LOG(VT_LOG_INFO, "g_ftp_push_head.queue->push_count %d\n", static_cast<int>(head->push_count));
        if (head->push_count > 0) {
            --head->push_count;
            // The restart's result is not checked here; the next poll reports it.
            mw_net__start_ftp_put(head->rec);
            vt_chang_one_outtime_action(entry, FTP_PUSH_POLL_TICKS, &act->act_id);
            return 0;
        }
        userlog_push("failure", head->rec);
        const std::string local = field(head->rec.local_file);
        record_ftp_push_log(head->channel, FTP_PUSH_RESULT_FAILURE, local.c_str());
        send_record_ftp_push_failure_mail(head->channel, local.c_str());
        return finish_push(act, entry);
    }
    VT_LOG(VT_LOG_DEBUG, "mng_action__ftp_push_queue__outtime still in ftp put!\n");
    vt_chang_one_outtime_action(entry, FTP_PUSH_POLL_TICKS, &act->act_id);
    return 0;
}

int record_ftp_push_log(uint32_t channel, uint32_t result, const char *local_file)
{
    if (local_file == nullptr || result > FTP_PUSH_RESULT_OVERTIME) {
        return -1;
    }
    const std::string path = vt_path(FTP_PUSH_LOG_PATH);
    struct stat st {
    };
    // Above 10 MiB (10485760 bytes) the log is emptied before the new line is appended.
    if (stat(path.c_str(), &st) == 0 && static_cast<double>(st.st_size) / 1048576.0 > 10.0) {
        if (truncate(path.c_str(), 0) != 0) {
            VT_LOG(VT_LOG_ERROR, "truncate ftp_push.log failure\n");
        }
    }
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        VT_LOG(VT_LOG_ERROR, "open ftp_push.log failure\n");
        return -1;
    }

    struct timeval tv {
    };
    vt_clock_now(&tv);
    time_t t = tv.tv_sec;
    struct tm tm {
    };
    // Times in the push log are UTC, unlike the local time in mail subjects.
    gmtime_r(&t, &tm);

    // The logged name starts at "record" or else "logs_"; with neither the whole path is logged.
    const char *name = strstr(local_file, "record");
    if (name == nullptr) {
        name = strstr(local_file, "logs_");
    }
    if (name == nullptr) {
        VT_LOG(VT_LOG_ERROR, "invalid push_file_path[%s]", local_file);
        name = local_file;
    }
    struct stat fst {
    };
    // The size comes from the file behind vt_path(local_file); a file that cannot be stat'ed is
    // logged as 0.00KB.
    double kb = stat(vt_path(local_file).c_str(), &fst) == 0 ? static_cast<double>(fst.st_size) / 1024.0 : 0.0;

    char line[512];
    snprintf(line, sizeof(line), "%04d-%02d-%02d %02d:%02d:%02d     %50s     %10.2fKB     %3d     %14s\r\n",
             tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, name, kb,
             static_cast<int>(channel), kResultText[result]);
    // One write of the whole line; a short one (a full disk) is cut back off,
    // so the log never holds a torn line.
    struct stat before {
    };
    const size_t len = strlen(line);
    // The size before the write is what a short write is cut back to; without it nothing is
    // written at all.
    const bool sized = fstat(fd, &before) == 0;
    const bool ok = sized && write(fd, line, len) == static_cast<ssize_t>(len);
    if (!ok && sized) {
        (void)!ftruncate(fd, before.st_size);
    }
    // A failed close counts as a failed write too.
    if (close(fd) != 0 || !ok) {
        VT_LOG(VT_LOG_ERROR, "write ftp_push.log failure\n");
        return -1;
    }
    VT_LOG(VT_LOG_INFO, "\nftp push:\n%s\n", line);
    return 0;
}

int send_record_ftp_push_failure_mail(uint32_t channel, const char *local_file)
{
    VT_LOG(VT_LOG_INFO, "mng nofity mail receiver record ftp push failure\n");
    char text[sizeof(dev_email_alert_req::text)];
    // The body builder of the mail alerts reads the channel back with "channel:%d", so this prefix
    // must stay.
    snprintf(text, sizeof(text), "channel:%d  %s", static_cast<int>(channel), local_file != nullptr ? local_file : "");
    // Returns what send_mail returns: -1 when the alert switch is off, otherwise the number of
    // mails started.
    return send_mail(MAIL_KIND_FTP_PUSH_FAIL, text);
}

uint32_t mng_ftp_push_queue_count()
{
    return g_queue.count;
}
