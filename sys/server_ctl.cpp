/*
 * Controls the web and FTP servers through external commands. Web changes are sed substitutions
 * run over the lighttpd configuration, and the web script restarts the server. FTP changes write a
 * whole vsftpd configuration through replace_file, so a failed write keeps the previous one.
 * ftp_server_start runs its steps in order: stop, write the configuration, launch in the
 * background, then a two-step liveness check. The configuration is therefore in place before the
 * daemon reads it.
 */
#include "sys/server_ctl.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "framework/vt_log.h"
#include "framework/vt_path.h"
#include "sys/sys_cmd.h"
#include "sys/sys_cmd_bg.h"
#include "sys/sys_services.h"

namespace
{
// Writes `text` to a temporary file beside `path`, syncs it and renames it over
// `path`: a failed write (a full disk) leaves the previous file whole.
int replace_file(const std::string &path, const std::string &text)
{
    const std::string tmp = path + ".tmp";
    // O_TRUNC drops whatever a leftover temporary file held, and O_NOFOLLOW makes open fail when
    // the temporary name is a symbolic link.
    int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        return -1;
    }
    // A single write call: a short write counts as a failure, the same as an error.
    bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    // Each step runs even after an earlier one failed, so the descriptor is always closed. fsync
    // puts the bytes on disk before the rename makes them visible under path.
    ok = fsync(fd) == 0 && ok;
    ok = close(fd) == 0 && ok;
    if (!ok || rename(tmp.c_str(), path.c_str()) != 0) {
        unlink(tmp.c_str());
        return -1;
    }
    return 0;
}

const char kWebConf[] = "/data/web/config/lighttpd.conf";
const char kWebScript[] = "/data/app/scripts/web.sh";
const char kFtpConf[] = "/data/config/vsftpd.conf";
const char kFtpLog[] = "/var/log/vsftpd.log";
const char kFtpDaemon[] = "/usr/sbin/vsftpd";

// stdout and stderr of these commands both go to /dev/null, so failures show only through the exit
// status.
const sys_cmd_redirect kQuiet = {.out = "/dev/null", .err = "/dev/null"};

// One in-place substitution over the web server's configuration.
int web_conf_sed(const std::string &script)
{
    int rc = sys_cmd_argv({"sed", "-i", script, vt_path(kWebConf)}, kQuiet);
    if (rc != 0) {
        VT_LOG(VT_LOG_ERROR, "edit of %s failed: %d\n", kWebConf, rc);
        return -1;
    }
    return 0;
}

// The daemon by its exact process name: any other process with "ftp" in its
// command line (an upload, an editor on vsftpd.conf) is not the server.
bool ftp_daemon_seen()
{
    return sys_process_running("vsftpd");
}
} // namespace

int web_server_restart()
{
    // Only a negative status gives -1: no process could be made, or the script was killed by a
    // signal. Any exit status gives 0, including 127 for a missing script.
    return sys_cmd_argv({vt_path(kWebScript), "restart"}, kQuiet) < 0 ? -1 : 0;
}

int web_server_set_http_port(uint16_t port)
{
    return web_conf_sed("s/server.port = [0-9]*/server.port = " + std::to_string(port) + "/g");
}

int web_server_set_https_port(uint16_t port)
{
    return web_conf_sed(
        "s/$SERVER\\[\"socket\"\\] == \":[0-9]*\" {/$SERVER\\[\"socket\"\\] == \":" + std::to_string(port) + "\" {/g");
}

int web_server_set_https_engine(int sw)
{
    const char *value = sw == 0 ? "enable" : sw == 1 ? "disable" : nullptr;
    if (value == nullptr) {
        return 0;
    }
    return web_conf_sed(std::string("s/ssl.engine = \"[a-zA-Z]*\"/ssl.engine = \"") + value + "\"/g");
}

int create_ftp_config_file(int anonymous, const char *root_dir, int max_clients, int max_rate)
{
    if (root_dir == nullptr) {
        return -1;
    }
    // One value per line: a line break would add keys of its own.
    if (strpbrk(root_dir, "\r\n") != nullptr) {
        VT_LOG(VT_LOG_ERROR, "ftp root directory holds a line break\n");
        return -1;
    }
    std::string text =
        anonymous == 1 ? "anonymous_enable=yes\nlocal_enable=no\n" : "anonymous_enable=no\nlocal_enable=yes\n";
    static const char *const kFixed[] = {
        "write_enable=yes",
        "local_umask=022",
        "anon_upload_enable=no",
        "anon_mkdir_write_enable=no",
        "dirmessage_enable=YES",
        "xferlog_enable=YES",
        "connect_from_port_20=YES",
        "chown_uploads=no",
        "xferlog_file=/var/log/vsftpd.log",
        "listen=YES",
    };
    for (const char *line : kFixed) {
        text += std::string(line) + "\n";
    }
    text += std::string("local_root=") + root_dir + "\n";
    // Clamped from above only: 25 gives max_clients=10, while 3 stays 3.
    text += "max_clients=" + std::to_string(std::min(max_clients, static_cast<int>(FTP_MAX_CLIENTS))) + "\n";
    // The same rate limit is written for anonymous and local users.
    text += "anon_max_rate=" + std::to_string(max_rate) + "\n";
    text += "local_max_rate=" + std::to_string(max_rate) + "\n";
    text += "chroot_local_user=no\n";
    if (replace_file(vt_path(kFtpConf), text) != 0) {
        perror("write vsftpd.conf");
        return -1;
    }
    return 0;
}

int ftp_server_stop()
{
    // Both commands run whatever their status, so stopping always reports 0.
    sys_cmd_argv({"rm", "-rf", vt_path(kFtpLog)}, kQuiet);
    sys_cmd_shell("killall vsftpd 1>/dev/null 2>&1");
    return 0;
}

int ftp_server_start(int anonymous, const char *root_dir, int max_clients, int max_rate)
{
    // Because the server is stopped first, a configuration error leaves no server running.
    ftp_server_stop();
    if (create_ftp_config_file(anonymous, root_dir, max_clients, max_rate) != 0) {
        fprintf(stderr, "create_ftp_config_file fail\n");
        return 1;
    }
    // The launch result is not checked here; the process-name check below decides.
    sys_cmd_argv_background({vt_path(kFtpDaemon), vt_path(kFtpConf)});
    // One check, then a second one 5 ms later for a daemon that has not shown up yet.
    if (!ftp_daemon_seen()) {
        usleep(5 * 1000);
        if (!ftp_daemon_seen()) {
            fprintf(stderr, "create_ftp_config_file fail\n");
            return 2;
        }
    }
    return 0;
}
