// Files of the web interface: configuration export and import, the uploaded
// firmware package, and the factory reset. Every path is a system path
// resolved under the file-system root.
#pragma once
#include <cstddef>

#define CGI_EXPORT_PATH "/tmp/copy.cfg"
// Seconds the export stays for the web interface's download.
#define CGI_EXPORT_KEEP_S 60
#define CGI_FIRMWARE_PATH "/mnt/update_web.bin"
#define CGI_BT_PASSWD_FILE "/data/config/bt_passwd.txt"
#define CGI_USER_FILE "/data/web/www/user.json"
#define CGI_USER_BACKUP_FILE "/data/web/www/userbak.json"

// An uploaded file named by a request: an absolute path without "." or
// "..", control characters or a symlink anywhere, of a regular file with one
// name inside the web interface's upload folders ("/tmp" and "/mnt").
bool cgi_upload_path_ok(const char *path, size_t len);

// Copies the configuration file to CGI_EXPORT_PATH through a new temporary
// file renamed over it (a symlink planted there is replaced, not followed),
// mode 0640 with the group of the "WebGroup" setting, removed again
// CGI_EXPORT_KEEP_S later (it holds every password). The path of the copy, or
// nullptr (logged).
const char *cgi_export_config();
// Main-loop task: removes the export once its time is up (0), else -1.
int cgi_export_expiry_task();
// Copies an uploaded configuration into the update file (0600, taken at the
// next start) and removes the upload: 1, or 4 when a file fails to open or
// the path is refused (nothing changed). The upload is opened once, through
// no symlink, and only that descriptor is read; its name is removed only
// while it still names that file.
unsigned cgi_import_config(const char *path, size_t len);
// Copies an uploaded firmware package to CGI_FIRMWARE_PATH (a new file, 0600,
// renamed into place) and removes the upload, opened as for an import:
// 1, or 2 when the path is refused or the copy fails.
unsigned cgi_firmware_update(const char *path, size_t len);
// Factory reset, first step: the factory file copied into the update file.
// 1, or 4 when either file fails to open.
unsigned cgi_factory_reset_prepare();
// Factory reset, after the answer: beep, web port 80, the factory Wi-Fi
// passphrase and Bluetooth PIN (from the factory configuration), the factory
// web users, then "reboot". Blocks about 3 s.
void cgi_factory_reset_finish();
// After an import: 1 s, save, "reboot".
void cgi_import_finish();
