// Files of the web interface: configuration export and import, the uploaded
// firmware package, and the factory reset. Every path is a system path
// resolved under the file-system root.
#pragma once
#include <cstddef>

#define CGI_EXPORT_PATH "/tmp/copy.cfg"
#define CGI_FIRMWARE_PATH "/mnt/update_web.bin"
#define CGI_BT_PASSWD_FILE "/data/config/bt_passwd.txt"
#define CGI_USER_FILE "/data/web/www/user.json"
#define CGI_USER_BACKUP_FILE "/data/web/www/userbak.json"

// An uploaded file named by a request: an absolute path without "..",
// control characters or a symlink anywhere, of a regular file inside the web
// interface's upload folders ("/tmp" and "/mnt").
bool cgi_upload_path_ok(const char *path, size_t len);

// Copies the configuration file to CGI_EXPORT_PATH through a new temporary
// file renamed over it (a symlink planted there is replaced, not followed),
// mode 0644. The path of the copy, or nullptr (logged).
const char *cgi_export_config();
// Copies an uploaded configuration into the update file (taken at the next
// start) and removes the upload: 1, or 4 when a file fails to open or the
// path is refused (nothing changed).
unsigned cgi_import_config(const char *path, size_t len);
// Moves an uploaded firmware package to CGI_FIRMWARE_PATH without a shell:
// 1, or 2 when the path is refused or the move fails.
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
