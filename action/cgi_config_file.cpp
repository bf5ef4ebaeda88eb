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

#include "conf/conf_access.h"
#include "conf/conf_accessors.h"
#include "conf/conf_atomic.h"
#include "conf/conf_file.h"
#include "conf/conf_schema.h"
#include "framework/vt_common.h"
#include "framework/vt_log.h"
#include "framework/vt_path.h"
#include "framework/vt_text.h"
#include "sys/server_ctl.h"
#include "sys/sys_cmd.h"

namespace
{
constexpr size_t kBlock = 1024;

bool under(const std::string &real, const char *folder)
{
    char base[PATH_MAX];
    if (realpath(vt_path(folder).c_str(), base) == nullptr) {
        return false;
    }
    size_t n = std::strlen(base);
    return real.compare(0, n, base) == 0 && real.size() > n && real[n] == '/';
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

// Copies a file (opened without following a symlink) over `dst` atomically.
int copy_over(const std::string &src, const std::string &dst, const char *open_fail, const char *write_fail)
{
    int in = open(src.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (in < 0) {
        VT_LOG(VT_LOG_ERROR, "%s", open_fail);
        return -1;
    }
    conf_atomic_file out;
    if (conf_atomic_open(&out, dst) != 0) {
        VT_LOG(VT_LOG_ERROR, "%s", write_fail);
        close(in);
        return -1;
    }
    int rc = copy_fd(in, &out);
    close(in);
    if (rc != 0) {
        conf_atomic_abort(&out);
        return -1;
    }
    return conf_atomic_commit(&out);
}

void write_sys_file(const char *path, const char *text)
{
    FILE *fp = std::fopen(vt_path(path).c_str(), "w");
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
    json_t *bak = json_load_file(vt_path(CGI_USER_BACKUP_FILE).c_str(), 0, &err);
    json_t *list = bak != nullptr ? json_object_get(bak, "NameAndPasswd") : nullptr;
    if (!json_is_array(list)) {
        VT_LOG(VT_LOG_ERROR, "Can't find namelist node in cgi node !!!\n");
        json_decref(bak);
        return;
    }
    json_t *out = json_object();
    json_object_set(out, "NameAndPasswd", list);
    char *text = json_dumps(out, CONF_DUMP_FLAGS);
    if (text == nullptr || conf_write_side_file(CONF_HERE, CGI_USER_FILE, text, 0644) != 0) {
        VT_LOG(VT_LOG_ERROR, "write %s failure\n", CGI_USER_FILE);
    }
    std::free(text);
    json_decref(out);
    json_decref(bak);
}
} // namespace

bool cgi_upload_path_ok(const char *path, size_t len)
{
    size_t n = strnlen(path, len);
    if (n == 0 || n == len || path[0] != '/' || std::strstr(path, "..") != nullptr) {
        return false;
    }
    if (!vt_text_single_line(path, n)) {
        return false;
    }
    std::string full = vt_path(path);
    struct stat st {
    };
    if (lstat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return false;
    }
    // No symlink on the way either: the resolved path is the path itself.
    char real[PATH_MAX];
    if (realpath(full.c_str(), real) == nullptr) {
        return false;
    }
    std::string r(real);
    char root_real[PATH_MAX];
    std::string root = vt_path("/");
    if (realpath(root.c_str(), root_real) == nullptr) {
        return false;
    }
    std::string expect = std::string(root_real == std::string("/") ? "" : root_real) + path;
    return r == expect && (under(r, "/tmp") || under(r, "/mnt"));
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
    if (fchmod(fd, 0644) != 0) {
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
    return conf_atomic_commit(&out) == 0 ? CGI_EXPORT_PATH : nullptr;
}

unsigned cgi_import_config(const char *path, size_t len)
{
    if (!cgi_upload_path_ok(path, len)) {
        VT_LOG(VT_LOG_ERROR, "configure file path refused\n");
        return 4;
    }
    if (copy_over(vt_path(path), vt_path(conf_update_file_path()), "Open custom configure file failure\n",
                  "Can't open back configure file for write\n") != 0) {
        return 4;
    }
    unlink(vt_path(path).c_str());
    return 1;
}

unsigned cgi_firmware_update(const char *path, size_t len)
{
    if (!cgi_upload_path_ok(path, len)) {
        VT_LOG(VT_LOG_ERROR, "firmware package path refused\n");
        return 2;
    }
    std::string src = vt_path(path), dst = vt_path(CGI_FIRMWARE_PATH);
    unlink(dst.c_str());
    if (rename(src.c_str(), dst.c_str()) == 0) {
        return 1;
    }
    if (errno != EXDEV ||
        copy_over(src, dst, "Open firmware package failure\n", "Can't write firmware package\n") != 0) {
        VT_LOG(VT_LOG_ERROR, "move firmware package failure\n");
        return 2;
    }
    unlink(src.c_str());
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
