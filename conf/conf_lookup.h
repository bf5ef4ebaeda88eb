// Node lookup for the configuration stores kept beside the accessors (channel
// plan, record table, antenna, subscriptions, USB role): a module node or a
// section of it, with the store's messages in the caller's name.
#pragma once
#include <cstdint>
#include <jansson.h>

// The module's node, borrowed; nullptr with "Can't find <module> node in
// configuration file!!!".
json_t *conf_lookup_module(uint32_t mod_id, const char *func, int line);
// The object `key` of the module's node, borrowed; nullptr with the module's
// message or "Can't find <key> node in  <module> node !!!".
json_t *conf_lookup_section(uint32_t mod_id, const char *key, const char *func, int line);

#define CONF_MODULE_NODE(mod) conf_lookup_module((mod), __func__, __LINE__)
#define CONF_SECTION_NODE(mod, key) conf_lookup_section((mod), (key), __func__, __LINE__)
