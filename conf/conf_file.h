// Configuration store: the one JSON document of the manager, its file and the
// four companion files beside it, start-up loading with replacement and
// rollback, crash-safe saving and the dirty flag behind the deferred flush.
//
// Every path here is a system path ("/data/app/conf/q19.cfg"); it is resolved
// under the file-system root (vt_path) only when a file is opened.
// The store has no lock: it is used from the main loop only.
#pragma once
#include "framework/vt_action_types.h"
#include <cstddef>
#include <cstdint>
#include <jansson.h>
#include <string>

enum : uint32_t {
    // The configuration and its companions hold passwords: owner only. The
    // other modules get settings through the manager, not from the file.
    CONF_FILE_MODE = 0600,
    CONF_PATH_SIZE = 256,
    CONF_COPY_BLOCK = 2096, // block size of copy_file
};

// Period in ticks of the long-lived action that flushes the store.
enum : uint32_t {
    CONF_FLUSH_TICKS = 30,
};

#define CONF_DEFAULT_CONFIG_PATH "/data/app/conf/q19.cfg"
#define CONF_DEFAULT_LOG_FILE "/data/app/log/q19.log"
#define CONF_MAGIC "7xx7xx7"
#define CONF_VERSION "1.0"

// JSON_INDENT(2) | JSON_PRESERVE_ORDER: the one format the file is written in.
inline constexpr size_t CONF_DUMP_FLAGS = JSON_INDENT(2) | JSON_PRESERVE_ORDER;
static_assert(CONF_DUMP_FLAGS == 258, "the configuration is saved with flags 258");

// True when a text of `node` (a string value or a key, at any depth) holds a
// control character; `where` then names its key path.
bool conf_text_has_control(json_t *node, std::string &where);
// The same for the JSON document read from `fd` with jansson `flags`; a
// document that does not parse holds none (its load fails elsewhere).
bool conf_fd_text_has_control(int fd, size_t flags, std::string &where);

// --- paths ---------------------------------------------------------------
// nullptr sets the default path; at most 255 characters are kept.
void conf_set_config_path(const char *path);
const char *conf_get_config_path();
const char *conf_update_file_path();
const char *conf_default_file_path();
const char *conf_error_file_path();
const char *conf_backup_file_path();

// --- files ---------------------------------------------------------------
// Copies src over dst. The copy goes to a temporary file beside dst that is
// synced and renamed over it, so dst is always either the old or the new file.
// dst gets `mode`.
int copy_file(const char *src, const char *dst, unsigned mode = 0644);

// Parses path into the root and checks ConfigMagic and Version. A failed load
// leaves the root set; the caller frees it.
int load_config_file(const char *path);
int conf_free_config();

// Start-up: replacement by the update file, load, rollback to the backup,
// fall-back to the default file, module nodes.
int init_config();

// --- tree ------------------------------------------------------------------
// Borrowed nodes: valid until the tree changes; callers keep no reference.
json_t *conf_get_root_config();
json_t *conf_get_module_config(uint32_t uModId);

// --- saving ----------------------------------------------------------------
int conf_mark_dirty();
int conf_is_dirty();
// Immediate crash-safe write of the whole tree: backup copy of the current
// file, then temporary file, fsync, rename, fsync of the directory.
// 0 when the file holds the tree, -1 otherwise.
int save_configure_to_disk();
// One step of the periodic flush: saves when the store is dirty and clears the
// flag only when the write succeeded, so a failed write is retried next time.
// 1 when a write was made, 0 when nothing was due, -1 when the write failed.
int conf_flush_if_dirty();

// --- diagnostics and small accessors --------------------------------------
void dump_config();
void dump_module_config(uint32_t uModId);
// LogFile when it is a string, else the default log file; copied into a
// 256-byte buffer owned by the store.
const char *conf_get_log_file();
int conf_get_configure_version(char *ver, size_t len);
int conf_set_configure_version(const char *ver);
