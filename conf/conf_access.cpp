// Node lookup, typed reads and writes shared by every configuration accessor.
#include "conf/conf_access.h"

#include <arpa/inet.h>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

#include "conf/conf_atomic.h"
#include "conf/conf_file.h"
#include "conf/conf_path_index.h"
#include "conf/conf_watch.h"
#include "framework/vt_log.h"
#include "framework/vt_module_ids.h"
#include "framework/vt_path.h"

namespace
{
// Optional callback installed by conf_watch. Each key read calls it with the key's text and false,
// and each put calls it with true; both calls happen before the parent node is looked up. While it
// is null, no one is told.
conf_watch_fn g_watch = nullptr;

// The resolved key of `path`, or nullptr (logged) when the schema has no such key.
const conf_path *schema_key(const conf_site &at, const conf_key_ref &path)
{
    const conf_path *p = path.path;
    // A null resolution and a node path, which has no schema row, are both rejected, so a node
    // path cannot be read or written as a key.
    if (p == nullptr || p->row == nullptr) {
        conf_log(at, "\"%s\" is not a key of the configuration\n", path.text != nullptr ? path.text : "");
        return nullptr;
    }
    return p;
}

// The object at a resolved node path, walked from the root (see conf_object).
json_t *walk(const conf_site &at, const conf_path &p)
{
    json_t *root = conf_get_root_config();
    if (root == nullptr) {
        conf_log(at, "Can't find configure object\n");
        return nullptr;
    }
    json_t *node = root;
    for (size_t i = 0; i < p.steps.size(); ++i) {
        const conf_step &s = p.steps[i];
        json_t *child = nullptr;
        if (i == 0 && p.steps.size() > 1 && p.steps[1].module_step) {
            // "ModuleList" itself: the store binds the module nodes at load
            // and refuses a document without it, so the next step needs no
            // lookup here.
            continue;
        }
        if (s.module_step) {
            // A module node: the store keeps them by module id.
            child = s.module < 0 ? nullptr : conf_get_module_config(static_cast<uint32_t>(s.module));
            if (!json_is_object(child)) {
                conf_log(at, "Can't find %s node in configuration file!!!\n", s.name);
                return nullptr;
            }
        } else {
            child = json_object_get(node, s.name);
            // Only an intermediate node whose schema step names a created default is built.
            // json_object_set_new takes the new reference even when it fails, so there is no
            // decref on that path. Marking dirty ensures the built node is saved.
            if (child == nullptr && s.creates != nullptr) {
                child = conf_schema_default(*s.creates);
                if (!json_is_object(child)) {
                    json_decref(child);
                    conf_log(at, "create %s node failure\n", s.name);
                    return nullptr;
                }
                if (json_object_set_new(node, s.name, child) != 0) {
                    conf_log(at, "create %s node failure\n", s.name);
                    return nullptr;
                }
                conf_mark_dirty();
            }
            if (!json_is_object(child)) {
                if (i == 0) {
                    conf_log(at, "Can't find %s node in configuration file!!!\n", s.name);
                } else {
                    conf_log(at, "Can't find %s node in  %s node !!!\n", s.name, p.steps[i - 1].name);
                }
                return nullptr;
            }
        }
        node = child;
    }
    // Checked only after the walk. Nodes with created defaults along the resolved steps are
    // therefore still built and marked dirty before the call fails.
    if (p.broken) {
        conf_log(at, "\"%s\" is not a node of the configuration\n", p.text.c_str());
        return nullptr;
    }
    return node;
}

// The value of the key at `path` in `parent`: borrowed from the tree, or the
// schema's default (a read default comes back in *owned for the caller to
// release). nullptr (logged) when it cannot be found.
json_t *key_value(const conf_site &at, json_t *parent, const conf_key_ref &path, const conf_path **key, json_t **owned)
{
    *owned = nullptr;
    const conf_path *p = schema_key(at, path);
    *key = p;
    if (p == nullptr) {
        return nullptr;
    }
    // The watch is told before the parent is resolved, so even a read that later fails is
    // reported.
    if (g_watch != nullptr) {
        g_watch(p->text.c_str(), false);
    }
    if (parent == nullptr) {
        parent = walk(at, *p->node);
        if (parent == nullptr) {
            return nullptr;
        }
    }
    json_t *v = json_object_get(parent, p->key);
    if (v != nullptr) {
        return v;
    }
    // A READ default is a new reference kept out of the tree: it is rebuilt on each read and never
    // saved, and key_read releases it. A CREATED default is inserted, the tree then owns it, the
    // returned pointer is borrowed, and the store is marked dirty. Without a default, the read
    // fails.
    switch (p->row->def) {
    case CONF_DEF_READ:
        *owned = conf_schema_default(*p->row);
        return *owned;
    case CONF_DEF_CREATED:
        v = conf_schema_default(*p->row);
        if (v == nullptr || json_object_set_new(parent, p->key, v) != 0) {
            conf_log(at, "create %s failure\n", p->key);
            return nullptr;
        }
        conf_mark_dirty();
        return v;
    case CONF_DEF_NONE:
    default:
        conf_log(at, "Can't find %s in %s node !!!\n", p->key, p->parent.c_str());
        return nullptr;
    }
}

// RAII holder for a key value.
struct key_read {
    // `v` is either borrowed from the tree or the same pointer as `owned`. Only `owned` is
    // released, and json_decref ignores null. Copies are deleted so the default cannot be released
    // twice.
    const conf_path *key = nullptr;
    json_t *owned = nullptr;
    json_t *v = nullptr;
    key_read(const conf_site &at, json_t *parent, const conf_key_ref &path)
    {
        v = key_value(at, parent, path, &key, &owned);
    }
    ~key_read() { json_decref(owned); }
    key_read(const key_read &) = delete;
    key_read &operator=(const key_read &) = delete;
};

// Last dotted step of the path for messages: "ModuleList.dsm.Com[].BaudRate" gives "BaudRate", and
// a null text gives "".
const char *key_of(const conf_key_ref &key)
{
    const char *path = key.text != nullptr ? key.text : "";
    const char *dot = std::strrchr(path, '.');
    return dot == nullptr ? path : dot + 1;
}
} // namespace

void conf_log(const conf_site &at, const char *fmt, ...)
{
    char text[512];
    va_list ap;
    va_start(ap, fmt);
    // Messages longer than 511 characters are cut, and the text is always terminated.
    vsnprintf(text, sizeof(text), fmt, ap);
    va_end(ap);
    vt_log(VT_LOG_ERROR, "%s %d : %s", at.func, at.line, text);
}

int conf_need(const conf_site &at, bool ok, const char *names)
{
    if (ok) {
        return 0;
    }
    conf_log(at, "Parameter error: %s is null\n", names);
    return -1;
}

json_t *conf_object(const conf_site &at, const conf_key_ref &path)
{
    // A path without a schema resolution is resolved into a local conf_path for this call only, so
    // nothing is cached for it.
    if (path.path != nullptr) {
        return walk(at, *path.path);
    }
    conf_path other; // a path the schema does not name: resolved for this call
    conf_path_resolve(path.text, &other);
    return walk(at, other);
}

json_t *conf_array_entry(json_t *array, const char *id_key, json_int_t id)
{
    size_t i;
    json_t *entry;
    // Linear scan in which the first element with a matching integer member wins. Elements whose
    // member is missing or not an integer are skipped. A non-array has size 0, so the result is
    // nullptr.
    json_array_foreach(array, i, entry)
    {
        json_t *v = json_object_get(entry, id_key);
        if (json_is_integer(v) && json_integer_value(v) == id) {
            return entry;
        }
    }
    return nullptr;
}

int conf_read_bool(const conf_site &at, json_t *parent, const conf_key_ref &path, uint32_t *out)
{
    key_read k(at, parent, path);
    if (k.v == nullptr) {
        return -1;
    }
    if (!json_is_boolean(k.v)) {
        conf_log(at, "%s value not valid\n", key_of(path));
        return -1;
    }
    *out = json_is_true(k.v) ? 1 : 0;
    return 0;
}

int conf_read_int(const conf_site &at, json_t *parent, const conf_key_ref &path, json_int_t *out)
{
    key_read k(at, parent, path);
    if (k.v == nullptr) {
        return -1;
    }
    if (!json_is_integer(k.v)) {
        conf_log(at, "%s value not valid\n", key_of(path));
        return -1;
    }
    *out = json_integer_value(k.v);
    return 0;
}

int conf_read_real(const conf_site &at, json_t *parent, const conf_key_ref &path, double *out)
{
    key_read k(at, parent, path);
    if (k.v == nullptr) {
        return -1;
    }
    // json_is_number accepts integers as well as reals, so a stored 5 reads as 5.0.
    if (!json_is_number(k.v)) {
        conf_log(at, "%s value not valid\n", key_of(path));
        return -1;
    }
    *out = json_number_value(k.v);
    return 0;
}

int conf_read_text(const conf_site &at, json_t *parent, const conf_key_ref &path, char *buf, size_t len)
{
    // The buffer is checked before key_read, so a bad buffer fails without a lookup and without a
    // watch call.
    if (buf == nullptr || len == 0) {
        conf_log(at, "Parameter error: %s buffer is empty\n", key_of(path));
        return -1;
    }
    key_read k(at, parent, path);
    if (k.v == nullptr) {
        return -1;
    }
    if (!json_is_string(k.v)) {
        conf_log(at, "%s value not valid\n", key_of(path));
        return -1;
    }
    conf_copy_text(buf, len, json_string_value(k.v));
    return 0;
}

int conf_read_enum(const conf_site &at, json_t *parent, const conf_key_ref &path, uint32_t *code)
{
    key_read k(at, parent, path);
    if (k.v == nullptr) {
        return -1;
    }
    if (k.key->row->values == nullptr) {
        conf_log(at, "%s is not an enumeration\n", path.text);
        return -1;
    }
    const conf_enum &e = *k.key->row->values;
    int c = 0;
    // On an unknown string, the key name is lowercased into a 64-byte buffer (at most 63
    // characters) for the message. *code is written only when the table has a fallback; otherwise
    // it keeps the caller's value. The result is -1 in both cases.
    if (conf_enum_code(e, json_string_value(k.v), &c) != 0) {
        const char *name = k.key->key;
        char key[64];
        size_t i = 0;
        for (; name[i] != '\0' && i + 1 < sizeof(key); ++i) {
            key[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[i])));
        }
        key[i] = '\0';
        conf_log(at, "Get %s from %s configure failure: %s\n", key, k.key->parent.c_str(),
                 json_is_string(k.v) ? json_string_value(k.v) : "(not a string)");
        if (e.fallback != CONF_NO_FALLBACK) {
            *code = static_cast<uint32_t>(e.fallback);
        }
        return -1;
    }
    *code = static_cast<uint32_t>(c);
    return 0;
}

int conf_read_addr(const conf_site &at, json_t *parent, const conf_key_ref &path, uint32_t *addr)
{
    key_read k(at, parent, path);
    if (k.v == nullptr) {
        return -1;
    }
    const char *text = json_string_value(k.v);
    if (conf_parse_addr(text, addr) != 0) {
        conf_log(at, "%s(%s) is invalid\n", key_of(path), text != nullptr ? text : "");
        *addr = 0;
    }
    return 0;
}

void conf_watch(conf_watch_fn fn)
{
    g_watch = fn;
}

int conf_put(const conf_site &at, json_t *parent, const conf_key_ref &path, json_t *value)
{
    // The value is consumed on every path. Here there is nothing to release; the schema and walk
    // failures decref it; and a failed json_object_set_new has already released it.
    if (value == nullptr) {
        conf_log(at, "update %s failure\n", key_of(path));
        return -1;
    }
    const conf_path *p = schema_key(at, path);
    if (p == nullptr) {
        json_decref(value);
        return -1;
    }
    if (g_watch != nullptr) {
        g_watch(p->text.c_str(), true);
    }
    if (parent == nullptr) {
        parent = walk(at, *p->node);
        if (parent == nullptr) {
            json_decref(value);
            return -1;
        }
    }
    // Nothing is marked dirty here; conf_store and conf_commit do that.
    if (json_object_set_new(parent, p->key, value) != 0) {
        conf_log(at, "update %s failure\n", p->key);
        return -1;
    }
    return 0;
}

int conf_merge(const conf_site &at, json_t *obj, json_t *fields)
{
    // json_object_update adds its own references to the copied members, so releasing `fields`
    // afterwards leaves `obj` holding them. A null `fields` fails without an update, and
    // json_decref ignores it.
    int rc = fields != nullptr ? json_object_update(obj, fields) : -1;
    json_decref(fields);
    if (rc != 0) {
        conf_log(at, "update configure node failure\n");
        return -1;
    }
    return 0;
}

int conf_commit(const conf_site &at)
{
    // A commit is only conf_mark_dirty; a nonzero result from it is logged as a save failure.
    if (conf_mark_dirty() != 0) {
        conf_log(at, "save configure failure\n");
        return -1;
    }
    return 0;
}

int conf_store(const conf_site &at, json_t *parent, const conf_key_ref &path, json_t *value)
{
    // A failed put skips the commit, so the store is not marked dirty.
    if (conf_put(at, parent, path, value) != 0) {
        return -1;
    }
    return conf_commit(at);
}

const char *conf_addr_text(uint32_t addr, char *buf, size_t len)
{
    in_addr a{};
    a.s_addr = addr;
    if (inet_ntop(AF_INET, &a, buf, static_cast<socklen_t>(len)) == nullptr && len > 0) {
        buf[0] = '\0';
    }
    return buf;
}

int conf_parse_addr(const char *text, uint32_t *addr)
{
    in_addr a{};
    // inet_pton gives 1 only for a valid dotted address; on failure *addr is left untouched.
    if (text == nullptr || inet_pton(AF_INET, text, &a) != 1) {
        return -1;
    }
    *addr = a.s_addr;
    return 0;
}

json_t *conf_text_json(const char *text, size_t len)
{
    // strnlen bounds the length, so a fixed field filled to its end without a zero, such as a full
    // 24-byte marker name, is not read past `len`.
    if (text == nullptr) {
        return json_string("");
    }
    return json_stringn(text, strnlen(text, len));
}

void conf_copy_text(char *dst, size_t len, const char *src)
{
    if (dst == nullptr || len == 0) {
        return;
    }
    // Example: with len 8 and "abcdefghij", n = 7, so the field holds "abcdefg" and its
    // terminator.
    size_t n = src != nullptr ? strnlen(src, len - 1) : 0;
    std::memcpy(dst, src != nullptr ? src : "", n);
    dst[n] = '\0';
}

json_t *conf_fields(std::initializer_list<std::pair<const char *, json_t *>> members)
{
    json_t *obj = json_object();
    bool ok = obj != nullptr;
    for (const auto &m : members) {
        // After the first failure, the remaining values are still released so that every value is
        // consumed. A failed json_object_set_new has already released its own value, and the
        // partly filled object is released at the end.
        if (m.second == nullptr || !ok) {
            ok = false;
            json_decref(m.second);
        } else if (json_object_set_new(obj, m.first, m.second) != 0) { // consumes the value
            ok = false;
        }
    }
    if (!ok) {
        json_decref(obj);
        return nullptr;
    }
    return obj;
}

int conf_write_side_file(const conf_site &at, const char *path, const char *text, unsigned mode)
{
    conf_atomic_file f;
    // Only a failed write is aborted here; an open failure leaves nothing to abort. vt_path places
    // the path under the root before it is opened.
    if (conf_atomic_open(&f, vt_path(path), mode) != 0) {
        conf_log(at, "write %s failure\n", path);
        return -1;
    }
    if (conf_atomic_write(&f, text, std::strlen(text)) != 0) {
        conf_atomic_abort(&f);
        conf_log(at, "write %s failure\n", path);
        return -1;
    }
    if (conf_atomic_commit(&f) != 0) {
        conf_log(at, "write %s failure\n", path);
        return -1;
    }
    return 0;
}
