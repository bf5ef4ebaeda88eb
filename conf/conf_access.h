// Shared helper of the configuration accessors: node lookup by module and
// dotted path with the store's messages, typed reads that take the type and
// the default of each key from the schema, writes that hand the new value to
// the tree and mark the store dirty, and the check for values that also go
// into line-based files.
//
// Paths are the schema's ("ModuleList.misc.Radio.Protocol"; "[]" for the
// elements of an array, "ModuleList.dsm.Com[].BaudRate"). A path that has no
// schema row is a programming error: it is logged and the call fails.
#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <jansson.h>
#include <utility>

#include "conf/conf_path_index.h"
#include "conf/conf_schema.h"

// Where an accessor was called from: its messages carry that function and line.
struct conf_site {
    const char *func;
    int line;
};
#define CONF_HERE (conf_site{__func__, __LINE__})

// Error line in the accessor's name: "<func> <line> : <text>".
void conf_log(const conf_site &at, const char *fmt, ...) __attribute__((format(printf, 2, 3)));

// Out-parameter check: when !ok logs "Parameter error: <names> is null" and gives -1.
int conf_need(const conf_site &at, bool ok, const char *names);
#define CONF_NEED(ok, names)                                                                                           \
    do {                                                                                                               \
        if (conf_need(CONF_HERE, (ok), (names)) != 0) {                                                                \
            return -1;                                                                                                 \
        }                                                                                                              \
    } while (0)
// Error line with the calling function and line.
#define CONF_ERR(fmt, ...) conf_log(CONF_HERE, fmt __VA_OPT__(, ) __VA_ARGS__)

// A path of the configuration with its resolved form. Made from a text, it
// finds the path by a hash of the text; CONF_KEY("...") makes one for a
// literal path once, on the first call at its site, so later calls there
// touch no text at all.
struct conf_key_ref {
    const char *text;
    const conf_path *path; // nullptr: neither a key nor a node path of the schema
    conf_key_ref(const char *t) : text(t), path(conf_path_find(t)) {} // NOLINT(google-explicit-constructor)
    conf_key_ref(const char *t, const conf_path *p) : text(t), path(p) {}
};
#define CONF_KEY(text)                                                                                                 \
    ([]() -> const conf_key_ref & {                                                                                    \
        static const conf_key_ref k(text, conf_path_find(text));                                                       \
        return k;                                                                                                      \
    }())

// --- nodes -----------------------------------------------------------------------
// The object at a dotted path from the root ("" is the root), borrowed. A
// missing step is logged as the store says: "Can't find configure object",
// "Can't find misc node in configuration file!!!", "Can't find Radio node in
// misc node !!!". A missing step whose schema row has a created default is
// built, put into the tree and the store marked dirty.
json_t *conf_object(const conf_site &at, const conf_key_ref &path);

// The element of an array whose integer member `id_key` equals `id`, or nullptr.
json_t *conf_array_entry(json_t *array, const char *id_key, json_int_t id);

// --- reads ----------------------------------------------------------------------
// Each reads the key named by the last step of `path` from `parent` (nullptr:
// the object at the path's prefix, looked up as conf_object does). A missing
// key takes the schema's default: a read default is returned, a created one is
// put into the tree first (dirty). Without a default, or for a value of the
// wrong type, the call logs and gives -1.
int conf_read_bool(const conf_site &at, json_t *parent, const conf_key_ref &path, uint32_t *out);
int conf_read_int(const conf_site &at, json_t *parent, const conf_key_ref &path, json_int_t *out);
int conf_read_real(const conf_site &at, json_t *parent, const conf_key_ref &path, double *out);
// Copies at most len - 1 characters and terminates; len must be > 0.
int conf_read_text(const conf_site &at, json_t *parent, const conf_key_ref &path, char *buf, size_t len);
// The code of an enumerated string (the row's table). An unknown string logs
// "Get <key> from <section> configure failure: <value>", leaves the table's
// fallback code in *code when it has one, and gives -1.
int conf_read_enum(const conf_site &at, json_t *parent, const conf_key_ref &path, uint32_t *code);
// A dotted IPv4 string as a 32-bit address in network order. A value that does
// not parse logs "<key>(<value>) is invalid" and reads 0; the call still succeeds.
int conf_read_addr(const conf_site &at, json_t *parent, const conf_key_ref &path, uint32_t *addr);

// --- writes ---------------------------------------------------------------------
// Puts `value` (a new reference, always consumed) under the last step of
// `path` in `parent` (nullptr: the object at the path's prefix); a failure of
// the JSON library logs "update <key> failure". Does not mark dirty.
int conf_put(const conf_site &at, json_t *parent, const conf_key_ref &path, json_t *value);
// Merges the members of `fields` (consumed) into `obj` (json_object_update).
int conf_merge(const conf_site &at, json_t *obj, json_t *fields);
// Marks the store dirty; "save configure failure" when that fails.
int conf_commit(const conf_site &at);
// conf_put then conf_commit.
int conf_store(const conf_site &at, json_t *parent, const conf_key_ref &path, json_t *value);

// A new object from (key, value) pairs in their order; every value is consumed.
// nullptr when any value is nullptr (a text the JSON library refused).
json_t *conf_fields(std::initializer_list<std::pair<const char *, json_t *>> members);

// Replaces a companion file of a setting (a system path, resolved under the
// root) with `text`: temporary file, sync, rename, so the file is never half
// written. `mode` is applied to the new file. Logs "write <path> failure".
int conf_write_side_file(const conf_site &at, const char *path, const char *text, unsigned mode);

// --- helpers ----------------------------------------------------------------------
// Dotted text of a network-order address ("192.168.1.1"), in buf (>= 16 bytes).
const char *conf_addr_text(uint32_t addr, char *buf, size_t len);
// 0 and the network-order address when `text` is a dotted IPv4 address.
int conf_parse_addr(const char *text, uint32_t *addr);
// A text of at most `len` bytes (stops at the first zero): a new JSON string.
json_t *conf_text_json(const char *text, size_t len);
// Copies a text into a fixed field (terminated, at most len - 1 characters).
void conf_copy_text(char *dst, size_t len, const char *src);
