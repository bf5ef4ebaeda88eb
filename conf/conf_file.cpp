#include "conf/conf_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "conf/conf_atomic.h"
#include "conf/conf_channel.h"
#include "framework/log_mng.h"
#include "framework/vt_log.h"
#include "framework/vt_module_ids.h"
#include "framework/vt_path.h"
#include "framework/vt_text.h"

namespace
{
struct conf_store {
    char config_path[CONF_PATH_SIZE] = CONF_DEFAULT_CONFIG_PATH;
    char update_path[CONF_PATH_SIZE] = {};
    char default_path[CONF_PATH_SIZE] = {};
    char error_path[CONF_PATH_SIZE] = {};
    char backup_path[CONF_PATH_SIZE] = {};
    char log_file[CONF_PATH_SIZE] = {};
    json_t *root = nullptr;
    json_t *modules[VT_MOD_NUM] = {};
    int dirty = 0;
};
conf_store g_conf;

// Directory part of the config path (up to and including the last "/")
// followed by `name`; `name` alone without a "/". At most 255 characters.
const char *companion_path(char *out, const char *name)
{
    const char *slash = std::strrchr(g_conf.config_path, '/');
    size_t dir_len = slash == nullptr ? 0 : static_cast<size_t>(slash - g_conf.config_path) + 1;
    if (dir_len > CONF_PATH_SIZE - 1) {
        dir_len = CONF_PATH_SIZE - 1;
    }
    std::memcpy(out, g_conf.config_path, dir_len);
    snprintf(out + dir_len, CONF_PATH_SIZE - dir_len, "%s", name);
    return out;
}

bool file_exists(const char *path, off_t *size = nullptr)
{
    struct stat st {
    };
    if (stat(vt_path(path).c_str(), &st) != 0) {
        return false;
    }
    if (size != nullptr) {
        *size = st.st_size;
    }
    return true;
}

void remove_file(const char *path)
{
    unlink(vt_path(path).c_str());
}

void remove_companions()
{
    remove_file(conf_backup_file_path());
    remove_file(conf_error_file_path());
    remove_file(conf_update_file_path());
}

int copy_or_log(const char *src, const char *dst)
{
    if (copy_file(src, dst, CONF_FILE_MODE) != 0) {
        VT_LOG(VT_LOG_ERROR, "copy %s  ---> %s failure\n", src, dst);
        return -1;
    }
    return 0;
}

// The backup is the current file as it stands before it is replaced. The file
// is only ever replaced by rename, never written in place, so a hard link to
// it is an exact and atomic copy; a file system without links gets a copy.
// `mode` is the file's mode as found: the one inode of both names is set to
// CONF_FILE_MODE only when it differs (the manager's own saves create it so).
int take_backup(const std::string &cfg, mode_t mode)
{
    std::string bak = vt_path(conf_backup_file_path());
    std::string tmp = bak + ".tmp";
    int rc = link(cfg.c_str(), tmp.c_str());
    if (rc != 0 && errno == EEXIST) { // left by an interrupted save
        unlink(tmp.c_str());
        rc = link(cfg.c_str(), tmp.c_str());
    }
    if (rc == 0) {
        if ((mode & 07777) != CONF_FILE_MODE) {
            chmod(tmp.c_str(), CONF_FILE_MODE);
        }
        if (rename(tmp.c_str(), bak.c_str()) == 0) {
            return 0;
        }
        unlink(tmp.c_str());
    }
    return copy_file(g_conf.config_path, conf_backup_file_path(), CONF_FILE_MODE);
}

// Logs a long JSON text in pieces cut at line ends, each within one log line.
void log_json_text(int level, const char *text)
{
    const size_t piece = VT_LOG_TEXT_SIZE / 2;
    size_t len = std::strlen(text);
    size_t pos = 0;
    while (pos < len) {
        size_t n = len - pos;
        if (n > piece) {
            n = piece;
            const char *nl = static_cast<const char *>(memrchr(text + pos, '\n', n));
            if (nl != nullptr && nl > text + pos) {
                n = static_cast<size_t>(nl - (text + pos)) + 1;
            }
        }
        bool ends_line = text[pos + n - 1] == '\n';
        // A dump of the JSON library: every control character of a text in
        // it is already written as an escape, its line breaks are its layout.
        vt_log_composed(level, ends_line ? "%.*s" : "%.*s\n", static_cast<int>(n), text + pos);
        pos += n;
    }
}

void log_json(int level, const json_t *node)
{
    char *text = json_dumps(node, CONF_DUMP_FLAGS);
    if (text != nullptr) {
        log_json_text(level, text);
        free(text);
    }
}

// A document the manager can start from: valid, and with the module list.
// Checking the list before the companions are removed means a file without
// it is rolled back like any broken file, instead of stopping every start.
int load_for_start()
{
    if (load_config_file(g_conf.config_path) != 0) {
        return -1;
    }
    if (!json_is_object(json_object_get(g_conf.root, "ModuleList"))) {
        VT_LOG(VT_LOG_WARN, "Can't find \"ModuleList\" field in configure file \n");
        return -1;
    }
    return 0;
}

// Loads the config file for the start-up; on failure logs and drops the root.
int load_or_log()
{
    if (load_for_start() == 0) {
        return 0;
    }
    VT_LOG(VT_LOG_ERROR, "load configure file : %s failure\n", g_conf.config_path);
    conf_free_config();
    return -1;
}

int install_default_and_load()
{
    if (copy_or_log(conf_default_file_path(), g_conf.config_path) != 0) {
        return -1;
    }
    VT_LOG(VT_LOG_INFO, "use default config\n");
    return load_or_log();
}

// The current file did not load: keep it as the error file, then try the
// backup, then the factory default.
int rollback()
{
    conf_free_config();
    VT_LOG(VT_LOG_INFO, "check current configuration file not valid, try rollback to old configuration file\n");
    if (file_exists(g_conf.config_path) && copy_or_log(g_conf.config_path, conf_error_file_path()) != 0) {
        return -1;
    }
    off_t size = 0;
    if (file_exists(conf_backup_file_path(), &size) && size > 0) {
        if (copy_or_log(conf_backup_file_path(), g_conf.config_path) != 0) {
            return -1;
        }
        VT_LOG(VT_LOG_INFO, "use backup config\n");
        if (load_or_log() == 0) {
            return 0;
        }
        return install_default_and_load();
    }
    VT_LOG(VT_LOG_INFO, "rollback to old configuration failure, used default configuration file\n");
    if (copy_or_log(conf_default_file_path(), g_conf.config_path) != 0) {
        return -1;
    }
    return load_or_log();
}

int bind_module_nodes()
{
    json_t *list = json_object_get(g_conf.root, "ModuleList");
    if (!json_is_object(list)) {
        VT_LOG(VT_LOG_WARN, "Can't find \"ModuleList\" field in configure file \n");
        conf_free_config();
        return -1;
    }
    for (uint32_t id = 0; id < VT_MOD_NUM; ++id) {
        json_t *node = json_object_get(list, s_app_names[id].name);
        if (!json_is_object(node)) {
            VT_LOG(VT_LOG_WARN, "configure file \"%s\"  not contain [%s] configure information\n",
                   conf_default_file_path(), s_app_names[id].name);
            node = nullptr;
        }
        g_conf.modules[id] = node;
    }
    return 0;
}
} // namespace

void conf_set_config_path(const char *path)
{
    std::memset(g_conf.config_path, 0, sizeof(g_conf.config_path));
    snprintf(g_conf.config_path, sizeof(g_conf.config_path), "%s", path != nullptr ? path : CONF_DEFAULT_CONFIG_PATH);
}

const char *conf_get_config_path()
{
    return g_conf.config_path;
}
const char *conf_update_file_path()
{
    return companion_path(g_conf.update_path, "update.cfg");
}
const char *conf_default_file_path()
{
    return companion_path(g_conf.default_path, "default.cfg");
}
const char *conf_error_file_path()
{
    return companion_path(g_conf.error_path, "error.cfg");
}
const char *conf_backup_file_path()
{
    return companion_path(g_conf.backup_path, "backup.cfg");
}

int copy_file(const char *src, const char *dst, unsigned mode)
{
    int in = open(vt_path(src).c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        VT_LOG(VT_LOG_ERROR, "Open custom configure file failure\n");
        return -1;
    }
    conf_atomic_file out;
    if (conf_atomic_open(&out, vt_path(dst), mode) != 0) {
        VT_LOG(VT_LOG_ERROR, "Can't open back configure file for write\n");
        close(in);
        return -1;
    }
    char buf[CONF_COPY_BLOCK];
    int rc = 0;
    while (true) {
        ssize_t n = read(in, buf, sizeof(buf));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 || (n > 0 && conf_atomic_write(&out, buf, static_cast<size_t>(n)) != 0)) {
            rc = -1;
            break;
        }
        if (n == 0) {
            break;
        }
    }
    close(in);
    if (rc != 0) {
        conf_atomic_abort(&out);
        return -1;
    }
    return conf_atomic_commit(&out);
}

bool conf_text_has_control(json_t *node, std::string &where)
{
    if (json_is_string(node)) {
        return !vt_text_single_line(json_string_value(node), json_string_length(node)) ||
               std::strlen(json_string_value(node)) != json_string_length(node);
    }
    if (json_is_object(node)) {
        const char *key = nullptr;
        json_t *v = nullptr;
        json_object_foreach(node, key, v)
        {
            if (!vt_text_single_line(key) || conf_text_has_control(v, where)) {
                where = where.empty() ? key : std::string(key) + "." + where;
                return true;
            }
        }
    }
    if (json_is_array(node)) {
        size_t i = 0;
        json_t *v = nullptr;
        json_array_foreach(node, i, v)
        {
            if (conf_text_has_control(v, where)) {
                where = "[" + std::to_string(i) + "]" + (where.empty() ? "" : "." + where);
                return true;
            }
        }
    }
    return false;
}

bool conf_fd_text_has_control(int fd, size_t flags, std::string &where)
{
    json_error_t err{};
    json_t *doc = json_loadfd(fd, flags, &err);
    bool bad = doc != nullptr && conf_text_has_control(doc, where);
    json_decref(doc);
    return bad;
}

namespace
{
// An update file (an import or a factory reset) whose texts hold a control
// character is not taken: such a text could add lines to a file or a log.
bool update_file_clean(const char *path)
{
    int fd = open(vt_path(path).c_str(), O_RDONLY | O_CLOEXEC);
    std::string where;
    bool bad = fd >= 0 && conf_fd_text_has_control(fd, 0, where);
    if (fd >= 0) {
        close(fd);
    }
    if (bad) {
        VT_LOG(VT_LOG_ERROR, "update.cfg refused: a control character in %s\n", where.c_str());
    }
    return !bad;
}
} // namespace

int load_config_file(const char *path)
{
    conf_free_config();
    json_error_t err{};
    // Opened here rather than by the JSON library, so that the descriptor is
    // close-on-exec like every other one of the manager.
    std::string file = vt_path(path);
    FILE *fp = fopen(file.c_str(), "rbe");
    if (fp == nullptr) {
        err.line = err.column = -1;
        snprintf(err.text, sizeof(err.text), "unable to open %s: %s", file.c_str(), std::strerror(errno));
    } else {
        g_conf.root = json_loadf(fp, 0, &err);
        fclose(fp);
    }
    if (g_conf.root == nullptr) {
        VT_LOG(VT_LOG_ERROR, "%s: line %d: col %d  %s\n", path, err.line, err.column, err.text);
        return -1;
    }
    json_t *magic = json_object_get(g_conf.root, "ConfigMagic");
    if (!json_is_string(magic)) {
        VT_LOG(VT_LOG_WARN, "Can't find \"ConfigMagic\" field in configure file \n");
        return -1;
    }
    if (std::strcmp(json_string_value(magic), CONF_MAGIC) != 0) {
        VT_LOG(VT_LOG_WARN, "ConfigMagic : \"%s\" is not fit to this version of program\n", json_string_value(magic));
        return -1;
    }
    json_t *version = json_object_get(g_conf.root, "Version");
    if (!json_is_string(version)) {
        VT_LOG(VT_LOG_WARN, "Can't find \"Version\" field in configure file \n");
        return -1;
    }
    if (std::strcmp(json_string_value(version), CONF_VERSION) != 0) {
        VT_LOG(VT_LOG_WARN, "Version : %s is not fit to this version of program\n", json_string_value(version));
        return -1;
    }
    return 0;
}

int conf_free_config()
{
    json_decref(g_conf.root);
    g_conf.root = nullptr;
    std::memset(g_conf.modules, 0, sizeof(g_conf.modules));
    return 0;
}

int init_config()
{
    // The radio channel plan lives outside the document: repaired from its
    // backup and loaded first; without it the tables stay empty.
    check_channel_file();
    if (conf_init_channel() != 0) {
        VT_LOG(VT_LOG_ERROR, "conf_init_channel err\n");
    }
    if (file_exists(conf_update_file_path()) && !update_file_clean(conf_update_file_path())) {
        remove_file(conf_update_file_path());
    }
    if (file_exists(conf_update_file_path())) {
        if (copy_or_log(g_conf.config_path, conf_backup_file_path()) != 0) {
            return -1;
        }
        VT_LOG(VT_LOG_INFO, "use update.cfg configure replace current configuration file\n");
        if (copy_or_log(conf_update_file_path(), g_conf.config_path) != 0) {
            return -1;
        }
    }
    if (load_for_start() != 0) {
        if (rollback() != 0) {
            return -1;
        }
    }
    remove_companions();
    // A file written before it was kept private (or put in place by hand)
    // becomes private from this start on.
    chmod(vt_path(g_conf.config_path).c_str(), CONF_FILE_MODE);
    return bind_module_nodes();
}

json_t *conf_get_root_config()
{
    return g_conf.root;
}

json_t *conf_get_module_config(uint32_t uModId)
{
    if (!vt_mod_id_valid(uModId)) {
        return nullptr;
    }
    return g_conf.modules[uModId];
}

int conf_mark_dirty()
{
    g_conf.dirty = 1;
    return 0;
}

int conf_is_dirty()
{
    return g_conf.dirty;
}

int save_configure_to_disk()
{
    if (g_conf.root == nullptr) {
        VT_LOG(VT_LOG_ERROR, "Not initiallize configure file yet!!!\n");
        return -1;
    }
    std::string cfg = vt_path(g_conf.config_path);
    struct stat st {
    };
    if (stat(cfg.c_str(), &st) == 0 && take_backup(cfg, st.st_mode) != 0) {
        VT_LOG(VT_LOG_WARN, "copy %s  ---> %s failure\n", g_conf.config_path, conf_backup_file_path());
    }
    // The whole text first, then one write: the file is written in one piece.
    // The text goes into a buffer kept from the last save, so a save does not
    // grow a fresh one by doubling nor measure it again.
    static std::string text;
    size_t len = json_dumpb(g_conf.root, text.data(), text.size(), CONF_DUMP_FLAGS);
    if (len > text.size()) {
        text.resize(len + len / 4);
        len = json_dumpb(g_conf.root, text.data(), text.size(), CONF_DUMP_FLAGS);
    }
    conf_atomic_file out;
    int rc = len != 0 && len <= text.size() ? conf_atomic_open(&out, cfg, CONF_FILE_MODE) : -1;
    if (rc == 0) {
        rc = conf_atomic_write(&out, text.data(), len);
        if (rc == 0) {
            rc = conf_atomic_commit(&out);
        } else {
            conf_atomic_abort(&out);
        }
    }
    if (rc != 0) {
        VT_LOG(VT_LOG_ERROR, " save configure\tinformation failure\n");
        return -1;
    }
    return 0;
}

int conf_flush_if_dirty()
{
    if (g_conf.dirty == 0) {
        return 0;
    }
    int rc = save_configure_to_disk();
    VT_LOG(VT_LOG_INFO, "+++++++++  save_configure_to_disk()\n");
    if (rc != 0) {
        return -1; // stays dirty: the next flush tries again
    }
    g_conf.dirty = 0;
    return 1;
}

void dump_config()
{
    if (g_conf.root == nullptr) {
        VT_LOG(VT_LOG_ERROR, "Can't find configure object\n");
        return;
    }
    log_json(VT_LOG_INFO, g_conf.root);
}

void dump_module_config(uint32_t uModId)
{
    json_t *node = conf_get_module_config(uModId);
    if (node == nullptr) {
        const char *name = vt_mod_id_valid(uModId) ? s_app_names[uModId].name : "unknown";
        VT_LOG(VT_LOG_WARN, "%s's configle is null\n", name);
        return;
    }
    log_json(VT_LOG_INFO, node);
}

const char *conf_get_log_file()
{
    json_t *file = json_object_get(g_conf.root, "LogFile");
    const char *name = json_is_string(file) ? json_string_value(file) : CONF_DEFAULT_LOG_FILE;
    // A bare name lives in the log folder; any other place is refused, so
    // that no configuration can point the collector at a system file.
    if (std::strchr(name, '/') == nullptr) {
        snprintf(g_conf.log_file, sizeof(g_conf.log_file), "%s/%s", LOG_MNG_DIR, name);
    } else {
        snprintf(g_conf.log_file, sizeof(g_conf.log_file), "%s", name);
    }
    if (!log_file_name_ok(g_conf.log_file)) {
        VT_LOG(VT_LOG_ERROR, "LogFile \"%s\" is not a file in %s: %s used\n", name, LOG_MNG_DIR, CONF_DEFAULT_LOG_FILE);
        snprintf(g_conf.log_file, sizeof(g_conf.log_file), "%s", CONF_DEFAULT_LOG_FILE);
    }
    return g_conf.log_file;
}

int conf_get_configure_version(char *ver, size_t len)
{
    if (ver == nullptr || len == 0) {
        VT_LOG(VT_LOG_ERROR, "parameter error: ver(%p) len(%zu)\n", static_cast<void *>(ver), len);
        return -1;
    }
    json_t *version = json_object_get(g_conf.root, "Version");
    if (!json_is_string(version)) {
        VT_LOG(VT_LOG_ERROR, "Can't find \"Version\" field in configure file \n");
        return -1;
    }
    snprintf(ver, len, "%s", json_string_value(version));
    return 0;
}

int conf_set_configure_version(const char *ver)
{
    if (ver == nullptr || g_conf.root == nullptr ||
        json_object_set_new(g_conf.root, "Version", json_string(ver)) != 0) {
        VT_LOG(VT_LOG_ERROR, "set version error\n");
        return -1;
    }
    if (conf_mark_dirty() != 0) {
        VT_LOG(VT_LOG_ERROR, "save configure failure\n");
        return -1;
    }
    return 0;
}
