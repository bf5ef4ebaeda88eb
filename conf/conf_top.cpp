// Accessors of the top-level settings (log level, console, language, user-log
// switches) and of the panel (ui) node.
#include "conf/conf_access.h"
#include "conf/conf_accessors.h"
#include "conf/conf_file.h"

#include <grp.h>
#include <vector>

// The prefix is joined by string-literal concatenation, so UI "Lcd_time" names
// ModuleList.ui.Lcd_time.
#define UI "ModuleList.ui."

int conf_get_group(const char *key, gid_t *gid)
{
    CONF_NEED(key != nullptr && gid != nullptr, "key, gid");
    // The group name must fit in 63 characters plus its terminator; how a longer one is handled
    // depends on conf_read_text.
    char name[64];
    if (conf_read_text(CONF_HERE, nullptr, conf_key_ref{key}, name, sizeof(name)) != 0) {
        return -1;
    }
    struct group gr {
    }, *found = nullptr;
    // getgrnam_r needs caller storage for the entry's strings. An entry that needs more than 4096
    // bytes makes it fail with ERANGE, which is reported as no group.
    std::vector<char> buf(4096);
    // A zero return with found left null means the name has no entry, so both cases give -1.
    if (getgrnam_r(name, &gr, buf.data(), buf.size(), &found) != 0 || found == nullptr) {
        CONF_ERR("%s: no group \"%s\"\n", key, name);
        return -1;
    }
    *gid = found->gr_gid;
    return 0;
}

int conf_get_log_level(uint32_t *level)
{
    CONF_NEED(level != nullptr, "level");
    char text[32];
    if (conf_read_text(CONF_HERE, nullptr, CONF_KEY("LogLevel"), text, sizeof(text)) != 0) {
        return -1;
    }
    int code = 0;
    // Text that conf_enum_log_level does not know is an error rather than falling back to a
    // default level.
    if (conf_enum_code(conf_enum_log_level, text, &code) != 0) {
        CONF_ERR("LogLevel: \"%s\" not recognized\n", text);
        return -1;
    }
    *level = static_cast<uint32_t>(code);
    return 0;
}

int conf_set_log_level(uint32_t level)
{
    const char *name = conf_enum_name(conf_enum_log_level, static_cast<int>(level));
    if (name == nullptr) {
        CONF_ERR(" uLogLevel(%d) not valid \n", static_cast<int>(level));
        return -1;
    }
    return conf_store(CONF_HERE, nullptr, CONF_KEY("LogLevel"), json_string(name));
}

int conf_get_log_to_console(uint32_t *on)
{
    CONF_NEED(on != nullptr, "on");
    // On a failed read *on is still set to 1, so a caller that ignores the -1 logs to the console.
    if (conf_read_bool(CONF_HERE, nullptr, CONF_KEY("LogToConsole"), on) != 0) {
        *on = 1;
        return -1;
    }
    return 0;
}

int conf_set_log_to_console(uint32_t on)
{
    return conf_store(CONF_HERE, nullptr, CONF_KEY("LogToConsole"), json_boolean(on != 0));
}

int conf_get_language(uint32_t *code)
{
    CONF_NEED(code != nullptr, "code");
    return conf_read_enum(CONF_HERE, nullptr, CONF_KEY("Language"), code);
}

int conf_set_language(uint32_t code)
{
    const char *name = conf_enum_name(conf_enum_language, static_cast<int>(code));
    if (name == nullptr) {
        CONF_ERR("Language(%d) not valid \n", static_cast<int>(code));
        return -1;
    }
    return conf_store(CONF_HERE, nullptr, CONF_KEY("Language"), json_string(name));
}

// A missing Userlog object, a missing key or any value other than false reads 1.
int conf_get_userlog_config(uint8_t flags[CONF_USERLOG_FLAGS])
{
    CONF_NEED(flags != nullptr, "flags");
    json_t *root = conf_object(CONF_HERE, CONF_KEY(""));
    if (root == nullptr) {
        return -1;
    }
    // userlog may be null or not an object. json_object_get then returns null for every key, and
    // json_is_false of null is false, so all flags read 1.
    json_t *userlog = json_object_get(root, "Userlog");
    for (uint32_t i = 0; i < CONF_USERLOG_FLAGS; ++i) {
        flags[i] = json_is_false(json_object_get(userlog, conf_userlog_keys[i])) ? 0 : 1;
    }
    return 0;
}

// Replaces the whole object with the thirteen switches in their order.
int conf_set_userlog_config(const uint8_t flags[CONF_USERLOG_FLAGS])
{
    CONF_NEED(flags != nullptr, "flags");
    json_t *obj = json_object();
    for (uint32_t i = 0; i < CONF_USERLOG_FLAGS; ++i) {
        // Any nonzero byte becomes true. Keys outside conf_userlog_keys that the old object held
        // are dropped when it is replaced.
        json_object_set_new(obj, conf_userlog_keys[i], json_boolean(flags[i] != 0));
    }
    return conf_store(CONF_HERE, nullptr, CONF_KEY("Userlog"), obj);
}

int conf_get_lcd_show_time(uint32_t *code)
{
    CONF_NEED(code != nullptr, "code");
    return conf_read_enum(CONF_HERE, nullptr, CONF_KEY(UI "Lcd_time"), code);
}

int conf_set_lcd_show_time(uint32_t code)
{
    // The enum table decides validity, and only the name is stored, never the number.
    const char *name = conf_enum_name(conf_enum_lcd_time, static_cast<int>(code));
    if (name == nullptr) {
        CONF_ERR("lcd time_id (%d) not valid \n", static_cast<int>(code));
        return -1;
    }
    return conf_store(CONF_HERE, nullptr, CONF_KEY(UI "Lcd_time"), json_string(name));
}
