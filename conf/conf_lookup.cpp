/*
 * Resolves a module's configuration node, and a named object section inside it, as borrowed
 * jansson pointers. Each failure returns nullptr after logging an error tagged with the caller's
 * function and line.
 */
#include "conf/conf_lookup.h"

#include "conf/conf_file.h"
#include "framework/vt_log.h"
#include "framework/vt_module_ids.h"

json_t *conf_lookup_module(uint32_t mod_id, const char *func, int line)
{
    json_t *node = conf_get_module_config(mod_id);
    if (!json_is_object(node)) {
        vt_log(VT_LOG_ERROR, "%s %d : Can't find %s node in configuration file!!!\n", func, line,
               vt_mod_id_valid(mod_id) ? s_app_names[mod_id].name : "unknown");
        return nullptr;
    }
    return node;
}

json_t *conf_lookup_section(uint32_t mod_id, const char *key, const char *func, int line)
{
    json_t *mod = conf_lookup_module(mod_id, func, line);
    if (mod == nullptr) {
        return nullptr;
    }
    // json_object_get gives nullptr for an absent key, which json_is_object rejects, so a missing
    // key and a non-object value produce the same message.
    json_t *node = json_object_get(mod, key);
    if (!json_is_object(node)) {
        vt_log(VT_LOG_ERROR, "%s %d : Can't find %s node in  %s node !!!\n", func, line, key, s_app_names[mod_id].name);
        return nullptr;
    }
    return node;
}
