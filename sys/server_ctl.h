// Web and FTP server control. The web server's configuration is edited in
// place with sed and takes effect at the next restart; the FTP server gets a
// complete configuration file and is restarted.
#pragma once
#include <cstdint>

// "/data/app/scripts/web.sh restart". 0, or -1 when it could not run.
int web_server_restart();

// Edits of "/data/web/config/lighttpd.conf": 0 when sed ran over the file
// (a file without the expected line stays unchanged), -1 when it could not.
int web_server_set_http_port(uint16_t port);
int web_server_set_https_port(uint16_t port);
// 0 selects "enable", 1 "disable"; any other value edits nothing.
int web_server_set_https_engine(int sw);

enum : int {
    FTP_MAX_CLIENTS = 10,
};

// Writes "/data/config/vsftpd.conf" afresh. -1 for a null or multi-line root
// directory or when the file cannot be created.
int create_ftp_config_file(int anonymous, const char *root_dir, int max_clients, int max_rate);

// Removes the transfer log and stops every vsftpd.
int ftp_server_stop();

// Stop, write the configuration, launch the daemon and look for it:
// 0 running, 1 configuration not written, 2 daemon not seen running.
int ftp_server_start(int anonymous, const char *root_dir, int max_clients, int max_rate);
