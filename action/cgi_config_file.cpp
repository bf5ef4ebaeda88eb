#include "action/cgi_config_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <jansson.h>
#include <string>
#include <vector>

#include "conf/conf_access.h"
#include "conf/conf_accessors.h"
#include "conf/conf_atomic.h"
#include "conf/conf_file.h"
#include "conf/conf_schema.h"
#include "framework/vt_clock.h"
#include "framework/vt_common.h"
#include "framework/vt_log.h"
#include "framework/vt_path.h"
#include "framework/vt_text.h"
#include "sys/server_ctl.h"
#include "sys/sys_cmd.h"

namespace
{
constexpr size_t kBlock = 1024;

// The export waiting for its removal: when it was made, and a descriptor of
// it (held, so that its inode cannot be reused by another file meanwhile).
struct export_copy {
    int fd;
    long long at;
};
export_copy g_export = {-1, 0};

long long monotonic_s()
{
    struct timeval tv {
    };
    vt_clock_monotonic(&tv);
    return tv.tv_sec;
}

// The components of a system path ("/tmp/a/b" -> tmp, a, b); false when one
// of them is "." or "..".
bool split_path(const char *path, std::vector<std::string> &parts)
{
    for (const char *p = path; *p != '\0';) {
        while (*p == '/') {
            ++p;
        }
        size_t n = std::strcspn(p, "/");
        if (n == 0) {
            break;
        }
        std::string part(p, n);
        if (part == "." || part == "..") {
            return false;
        }
        parts.push_back(part);
        p += n;
    }
    return true;
}

// A descriptor of the folder made of parts[0 .. n-1] under the root, each
// component opened without following a symlink; -1 when one is missing, is
// not a folder or is a symlink.
int open_folder(const std::vector<std::string> &parts, size_t n)
{
    int fd = open(vt_path("/").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    for (size_t i = 0; i < n && fd >= 0; ++i) {
        int next = openat(fd, parts[i].c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        close(fd);
        fd = next;
    }
    return fd;
}

// An uploaded file opened once, with the folder that holds it: every later
// step works on these descriptors, never on the path again, so swapping a
// folder for a symlink after the check reaches nothing outside.
struct upload {
    int dir = -1;
    int fd = -1;
    std::string name;
    upload() = default;
    upload(const upload &) = delete;
    upload &operator=(const upload &) = delete;
    ~upload()
    {
        if (fd >= 0) {
            close(fd);
        }
        if (dir >= 0) {
            close(dir);
        }
    }
};

bool open_upload(const char *path, size_t len, upload &up)
{
    size_t n = strnlen(path, len);
    if (n == 0 || n == len || path[0] != '/' || !vt_text_single_line(path, n)) {
        return false;
    }
    std::vector<std::string> parts;
    if (!split_path(path, parts) || parts.size() < 2 || (parts[0] != "tmp" && parts[0] != "mnt")) {
        return false;
    }
    up.dir = open_folder(parts, parts.size() - 1);
    if (up.dir < 0) {
        return false;
    }
    up.name = parts.back();
    // Non-blocking: a FIFO planted there cannot hold the manager in open().
    up.fd = openat(up.dir, up.name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat st {
    };
    return up.fd >= 0 && fstat(up.fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1;
}

// Removes the upload's name, only while it still names the file taken.
void remove_upload(const upload &up)
{
    struct stat was {
    }, now{};
    if (fstat(up.fd, &was) == 0 && fstatat(up.dir, up.name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
        was.st_dev == now.st_dev && was.st_ino == now.st_ino) {
        unlinkat(up.dir, up.name.c_str(), 0);
    }
}

// Copies an open descriptor into an atomic file; 0 or -1.
int copy_fd(int in, conf_atomic_file *out)
{
    char buf[kBlock];
    while (true) {
        ssize_t n = read(in, buf, sizeof(buf));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return -1;
        }
        if (n == 0) {
            return 0;
        }
        if (conf_atomic_write(out, buf, static_cast<size_t>(n)) != 0) {
            return -1;
        }
    }
}

// Copies an open file over `dst` atomically, the new file private (0600).
int copy_fd_over(int in, const std::string &dst, const char *write_fail)
{
    conf_atomic_file out;
    if (conf_atomic_open(&out, dst, CONF_FILE_MODE) != 0) {
        VT_LOG(VT_LOG_ERROR, "%s", write_fail);
        return -1;
    }
    if (copy_fd(in, &out) != 0) {
        conf_atomic_abort(&out);
        return -1;
    }
    return conf_atomic_commit(&out);
}

// Copies a file (opened without following a symlink) over `dst` atomically.
int copy_over(const std::string &src, const std::string &dst, const char *open_fail, const char *write_fail)
{
    int in = open(src.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (in < 0) {
        VT_LOG(VT_LOG_ERROR, "%s", open_fail);
        return -1;
    }
    int rc = copy_fd_over(in, dst, write_fail);
    close(in);
    return rc;
}

// Copies the firmware package into CGI_FIRMWARE_PATH: a new file (O_EXCL,
// 0600) beside it in the verified folder, renamed over it when complete.
int copy_firmware(int in)
{
    std::vector<std::string> parts;
    split_path(CGI_FIRMWARE_PATH, parts);
    int dir = open_folder(parts, parts.size() - 1);
    if (dir < 0) {
        return -1;
    }
    const std::string name = parts.back();
    const std::string tmp = name + ".tmp";
    unlinkat(dir, tmp.c_str(), 0);
    int out = openat(dir, tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (out < 0) {
        close(dir);
        return -1;
    }
    conf_atomic_file f;
    f.fd = out;
    int rc = copy_fd(in, &f) == 0 && fsync(out) == 0 ? 0 : -1;
    close(out);
    if (rc == 0 && renameat(dir, tmp.c_str(), dir, name.c_str()) != 0) {
        rc = -1;
    }
    if (rc != 0) {
        unlinkat(dir, tmp.c_str(), 0);
    }
    close(dir);
    return rc;
}

void write_sys_file(const char *path, const char *text)
{
    FILE *fp = std::fopen(vt_path(path).c_str(), "we");
    if (fp == nullptr) {
        return;
    }
    std::fputs(text, fp);
    std::fclose(fp);
}

// The access-point passphrase and the Bluetooth PIN of the factory
// configuration; the passphrase goes through the accessor that writes the
// access-point daemon file.
int factory_wifi_bt()
{
    char pass[64] = {}, pin[32] = {};
    if (conf_factory_string("ModuleList.misc.Wifi.ApParam.password", pass, sizeof(pass)) != 0 ||
        conf_factory_string("ModuleList.misc.Bluetooth.pin", pin, sizeof(pin)) != 0) {
        VT_LOG(VT_LOG_ERROR, "factory passphrase or PIN missing\n");
        return -1;
    }
    char ssid[64] = {}, cur[64] = {};
    uint32_t type = 0;
    int rc = 0;
    if (conf_get_wifi_ap_param(ssid, sizeof(ssid), &type, cur, sizeof(cur)) != 0 ||
        conf_set_wifi_ap_param(ssid, std::strlen(ssid), type, pass, std::strlen(pass)) != 0) {
        rc = -1;
    }
    if (conf_set_bluetooth_pin(pin, std::strlen(pin)) != 0) {
        rc = -1;
    }
    std::string line = std::string(pin) + "\n";
    if (conf_write_side_file(CONF_HERE, CGI_BT_PASSWD_FILE, line.c_str(), 0600) != 0) {
        VT_LOG(VT_LOG_ERROR, "write password for bt failed...\n");
        rc = -1;
    }
    return rc;
}

// The web users back to the factory list kept beside them.
void web_username_password_back_to_factory()
{
    json_error_t err{};
    // Opened here, close-on-exec, rather than by the JSON library.
    int fd = open(vt_path(CGI_USER_BACKUP_FILE).c_str(), O_RDONLY | O_CLOEXEC);
    json_t *bak = fd >= 0 ? json_loadfd(fd, 0, &err) : nullptr;
    if (fd >= 0) {
        close(fd);
    }
    json_t *list = bak != nullptr ? json_object_get(bak, "NameAndPasswd") : nullptr;
    if (!json_is_array(list)) {
        VT_LOG(VT_LOG_ERROR, "Can't find namelist node in cgi node !!!\n");
        json_decref(bak);
        return;
    }
    json_t *out = json_object();
    json_object_set(out, "NameAndPasswd", list);
    char *text = json_dumps(out, CONF_DUMP_FLAGS);
    if (text == nullptr || conf_write_side_file(CONF_HERE, CGI_USER_FILE, text, 0640) != 0) {
        VT_LOG(VT_LOG_ERROR, "write %s failure\n", CGI_USER_FILE);
    } else {
        // The web users' passwords: readable by the web server's group only.
        gid_t web = 0;
        conf_get_group("WebGroup", &web);
        if (lchown(vt_path(CGI_USER_FILE).c_str(), static_cast<uid_t>(-1), web) != 0) {
            VT_LOG(VT_LOG_ERROR, "chown %s failure\n", CGI_USER_FILE);
        }
    }
    std::free(text);
    json_decref(out);
    json_decref(bak);
}
} // namespace

bool cgi_upload_path_ok(const char *path, size_t len)
{
    upload up;
    return open_upload(path, len, up);
}

const char *cgi_export_config()
{
    const char *cur = conf_get_config_path();
    VT_LOG(VT_LOG_INFO, "cur config_path( %s )\n", cur);
    int in = open(vt_path(cur).c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        VT_LOG(VT_LOG_ERROR, "Open configure for copy failure\n");
        return nullptr;
    }
    // A fresh name beside the copy: nothing planted there can be followed.
    std::string tmp = vt_path(CGI_EXPORT_PATH) + ".XXXXXX";
    int fd = mkstemp(tmp.data());
    if (fd < 0) {
        VT_LOG(VT_LOG_ERROR, "Can't open copy configure file for write\n");
        close(in);
        return nullptr;
    }
    conf_atomic_file out;
    out.fd = fd;
    out.tmp = tmp;
    out.path = vt_path(CGI_EXPORT_PATH);
    // Readable by the web server's group only: it holds every password.
    gid_t web = 0;
    conf_get_group("WebGroup", &web);
    if (fchown(fd, static_cast<uid_t>(-1), web) != 0 || fchmod(fd, 0640) != 0) {
        VT_LOG(VT_LOG_ERROR, "chmod for copied config file failure\n");
        conf_atomic_abort(&out);
        close(in);
        return nullptr;
    }
    int rc = copy_fd(in, &out);
    close(in);
    if (rc != 0) {
        conf_atomic_abort(&out);
        VT_LOG(VT_LOG_ERROR, "Can't open copy configure file for write\n");
        return nullptr;
    }
    int keep = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (conf_atomic_commit(&out) != 0) {
        if (keep >= 0) {
            close(keep);
        }
        return nullptr;
    }
    if (g_export.fd >= 0) {
        close(g_export.fd);
    }
    g_export = {keep, monotonic_s()};
    return CGI_EXPORT_PATH;
}

int cgi_export_expiry_task()
{
    if (g_export.fd < 0 || monotonic_s() - g_export.at < CGI_EXPORT_KEEP_S) {
        return -1;
    }
    // Only the copy made here: a file put in its place since is left alone.
    const std::string path = vt_path(CGI_EXPORT_PATH);
    struct stat made {
    }, now{};
    if (fstat(g_export.fd, &made) == 0 && lstat(path.c_str(), &now) == 0 && made.st_dev == now.st_dev &&
        made.st_ino == now.st_ino) {
        unlink(path.c_str());
    }
    close(g_export.fd);
    g_export.fd = -1;
    return 0;
}

unsigned cgi_import_config(const char *path, size_t len)
{
    upload up;
    if (!open_upload(path, len, up)) {
        VT_LOG(VT_LOG_ERROR, "configure file path refused\n");
        return 4;
    }
    // A text with a control character could add lines to a file or a log.
    std::string where;
    bool bad = conf_fd_text_has_control(up.fd, JSON_DISABLE_EOF_CHECK, where);
    if (bad || lseek(up.fd, 0, SEEK_SET) != 0) {
        VT_LOG(VT_LOG_ERROR, "configure file refused: a control character in %s\n", where.c_str());
        return 4;
    }
    if (copy_fd_over(up.fd, vt_path(conf_update_file_path()), "Can't open back configure file for write\n") != 0) {
        return 4;
    }
    remove_upload(up);
    return 1;
}

unsigned cgi_firmware_update(const char *path, size_t len)
{
    upload up;
    if (!open_upload(path, len, up)) {
        VT_LOG(VT_LOG_ERROR, "firmware package path refused\n");
        return 2;
    }
    if (copy_firmware(up.fd) != 0) {
        VT_LOG(VT_LOG_ERROR, "move firmware package failure\n");
        return 2;
    }
    remove_upload(up);
    return 1;
}

unsigned cgi_factory_reset_prepare()
{
    return copy_over(vt_path(conf_default_file_path()), vt_path(conf_update_file_path()),
                     "Open custom configure file failure\n", "Can't open back configure file for write\n") == 0
               ? 1
               : 4;
}

void cgi_factory_reset_finish()
{
    common_sleep(1);
    write_sys_file("/sys/class/leds/BEEP/flash_cnt", "1");
    write_sys_file("/sys/class/leds/BEEP/delay_on", "100");
    write_sys_file("/sys/class/leds/BEEP/delay_off", "1000");
    common_sleep(2);
    sys_cmd_argv({"sync"});
    if (web_server_set_http_port(80) != 0) {
        VT_LOG(VT_LOG_ERROR, "xxxx resume_factory_for_save_http_port failed...\n");
    }
    if (factory_wifi_bt() != 0) {
        VT_LOG(VT_LOG_ERROR, "xxxx resume_factory_for_wifi_bt failed...\n");
    }
    web_username_password_back_to_factory();
    sys_cmd_argv({"reboot"});
}

void cgi_import_finish()
{
    common_sleep(1);
    save_configure_to_disk();
    sys_cmd_argv({"reboot"});
}
