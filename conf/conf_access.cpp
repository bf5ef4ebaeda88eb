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
#include "framework/vt_log.h"
#include "framework/vt_module_ids.h"
#include "framework/vt_path.h"

namespace
{
// Last step of a dotted path, and the step before it without "[]".
struct path_parts {
    char prefix[CONF_PATH_SIZE]; // everything before the last '.', "" for a top-level key
    const char *key;             // last step (points into the path)
    char parent[64];             // name of the step before the key, "configuration file" at the top
};

void split(const char *path, path_parts *p)
{
    const char *dot = std::strrchr(path, '.');
    if (dot == nullptr) {
        p->prefix[0] = '\0';
        p->key = path;
        snprintf(p->parent, sizeof(p->parent), "configuration file");
        return;
    }
    snprintf(p->prefix, sizeof(p->prefix), "%.*s", static_cast<int>(dot - path), path);
    p->key = dot + 1;
    const char *start = std::strrchr(p->prefix, '.');
    start = start == nullptr ? p->prefix : start + 1;
    size_t n = std::strcspn(start, "[");
    snprintf(p->parent, sizeof(p->parent), "%.*s", static_cast<int>(n), start);
}

const conf_key *schema_row(const conf_site &at, const char *path)
{
    const conf_key *row = conf_schema_find(path);
    if (row == nullptr) {
        conf_log(at, "\"%s\" is not a key of the configuration\n", path);
    }
    return row;
}

// The value of the key at `path` in `parent`: borrowed from the tree, or the
// schema's default (a read default comes back in *owned for the caller to
// release). nullptr (logged) when it cannot be found.
json_t *key_value(const conf_site &at, json_t *parent, const char *path, const conf_key **row, json_t **owned)
{
    *owned = nullptr;
    *row = schema_row(at, path);
    if (*row == nullptr) {
        return nullptr;
    }
    path_parts p;
    split(path, &p);
    if (parent == nullptr) {
        parent = conf_object(at, p.prefix);
        if (parent == nullptr) {
            return nullptr;
        }
    }
    json_t *v = json_object_get(parent, p.key);
    if (v != nullptr) {
        return v;
    }
    switch ((*row)->def) {
    case CONF_DEF_READ:
        *owned = conf_schema_default(**row);
        return *owned;
    case CONF_DEF_CREATED:
        v = conf_schema_default(**row);
        if (v == nullptr || json_object_set_new(parent, p.key, v) != 0) {
            conf_log(at, "create %s failure\n", p.key);
            return nullptr;
        }
        conf_mark_dirty();
        return v;
    case CONF_DEF_NONE:
    default:
        conf_log(at, "Can't find %s in %s node !!!\n", p.key, p.parent);
        return nullptr;
    }
}

// RAII holder for a key value.
struct key_read {
    const conf_key *row = nullptr;
    json_t *owned = nullptr;
    json_t *v = nullptr;
    key_read(const conf_site &at, json_t *parent, const char *path) { v = key_value(at, parent, path, &row, &owned); }
    ~key_read() { json_decref(owned); }
    key_read(const key_read &) = delete;
    key_read &operator=(const key_read &) = delete;
};

const char *key_of(const char *path)
{
    const char *dot = std::strrchr(path, '.');
    return dot == nullptr ? path : dot + 1;
}
} // namespace

void conf_log(const conf_site &at, const char *fmt, ...)
{
    char text[512];
    va_list ap;
    va_start(ap, fmt);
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

json_t *conf_object(const conf_site &at, const char *path)
{
    json_t *root = conf_get_root_config();
    if (root == nullptr) {
        conf_log(at, "Can't find configure object\n");
        return nullptr;
    }
    json_t *node = root;
    char parent[64] = ""; // "" at the top of the document
    char prefix[CONF_PATH_SIZE] = "";
    char step[64];
    const char *p = path;
    while (*p != '\0') {
        size_t n = std::strcspn(p, ".");
        if (n == 0 || n >= sizeof(step) || static_cast<size_t>(p - path) + n >= sizeof(prefix)) {
            conf_log(at, "\"%s\" is not a node of the configuration\n", path);
            return nullptr;
        }
        snprintf(step, sizeof(step), "%.*s", static_cast<int>(n), p);
        snprintf(prefix, sizeof(prefix), "%.*s", static_cast<int>(p - path + n), path);
        json_t *child = nullptr;
        if (std::strcmp(prefix, step) != 0 && node == json_object_get(root, "ModuleList")) {
            // A module node: the store keeps them by module id.
            int id = vt_mod_id_from_name(step);
            child = id < 0 ? nullptr : conf_get_module_config(static_cast<uint32_t>(id));
            if (!json_is_object(child)) {
                conf_log(at, "Can't find %s node in configuration file!!!\n", step);
                return nullptr;
            }
        } else {
            child = json_object_get(node, step);
            if (child == nullptr) {
                const conf_key *row = conf_schema_find(prefix);
                if (row != nullptr && row->def == CONF_DEF_CREATED) {
                    child = conf_schema_default(*row);
                    if (!json_is_object(child) || json_object_set_new(node, step, child) != 0) {
                        conf_log(at, "create %s node failure\n", step);
                        return nullptr;
                    }
                    conf_mark_dirty();
                }
            }
            if (!json_is_object(child)) {
                if (parent[0] == '\0') {
                    conf_log(at, "Can't find %s node in configuration file!!!\n", step);
                } else {
                    conf_log(at, "Can't find %s node in  %s node !!!\n", step, parent);
                }
                return nullptr;
            }
        }
        node = child;
        snprintf(parent, sizeof(parent), "%s", step);
        p += n;
        if (*p == '.') {
            ++p;
        }
    }
    return node;
}

json_t *conf_array_entry(json_t *array, const char *id_key, json_int_t id)
{
    size_t i;
    json_t *entry;
    json_array_foreach(array, i, entry)
    {
        json_t *v = json_object_get(entry, id_key);
        if (json_is_integer(v) && json_integer_value(v) == id) {
            return entry;
        }
    }
    return nullptr;
}

int conf_read_bool(const conf_site &at, json_t *parent, const char *path, uint32_t *out)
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

int conf_read_int(const conf_site &at, json_t *parent, const char *path, json_int_t *out)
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

int conf_read_real(const conf_site &at, json_t *parent, const char *path, double *out)
{
    key_read k(at, parent, path);
    if (k.v == nullptr) {
        return -1;
    }
    if (!json_is_number(k.v)) {
        conf_log(at, "%s value not valid\n", key_of(path));
        return -1;
    }
    *out = json_number_value(k.v);
    return 0;
}

int conf_read_text(const conf_site &at, json_t *parent, const char *path, char *buf, size_t len)
{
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

int conf_read_enum(const conf_site &at, json_t *parent, const char *path, uint32_t *code)
{
    key_read k(at, parent, path);
    if (k.v == nullptr) {
        return -1;
    }
    if (k.row->values == nullptr) {
        conf_log(at, "%s is not an enumeration\n", path);
        return -1;
    }
    const conf_enum &e = *k.row->values;
    int c = 0;
    if (conf_enum_code(e, json_string_value(k.v), &c) != 0) {
        path_parts p;
        split(path, &p);
        char key[64];
        size_t i = 0;
        for (; p.key[i] != '\0' && i + 1 < sizeof(key); ++i) {
            key[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(p.key[i])));
        }
        key[i] = '\0';
        conf_log(at, "Get %s from %s configure failure: %s\n", key, p.parent,
                 json_is_string(k.v) ? json_string_value(k.v) : "(not a string)");
        if (e.fallback != CONF_NO_FALLBACK) {
            *code = static_cast<uint32_t>(e.fallback);
        }
        return -1;
    }
    *code = static_cast<uint32_t>(c);
    return 0;
}

int conf_read_addr(const conf_site &at, json_t *parent, const char *path, uint32_t *addr)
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

int conf_put(const conf_site &at, json_t *parent, const char *path, json_t *value)
{
    if (value == nullptr) {
        conf_log(at, "update %s failure\n", key_of(path));
        return -1;
    }
    if (schema_row(at, path) == nullptr) {
        json_decref(value);
        return -1;
    }
    path_parts p;
    split(path, &p);
    if (parent == nullptr) {
        parent = conf_object(at, p.prefix);
        if (parent == nullptr) {
            json_decref(value);
            return -1;
        }
    }
    if (json_object_set_new(parent, p.key, value) != 0) {
        conf_log(at, "update %s failure\n", p.key);
        return -1;
    }
    return 0;
}

int conf_merge(const conf_site &at, json_t *obj, json_t *fields)
{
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
    if (conf_mark_dirty() != 0) {
        conf_log(at, "save configure failure\n");
        return -1;
    }
    return 0;
}

int conf_store(const conf_site &at, json_t *parent, const char *path, json_t *value)
{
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
    if (text == nullptr || inet_pton(AF_INET, text, &a) != 1) {
        return -1;
    }
    *addr = a.s_addr;
    return 0;
}

json_t *conf_text_json(const char *text, size_t len)
{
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
    snprintf(dst, len, "%s", src != nullptr ? src : "");
}

json_t *conf_fields(std::initializer_list<std::pair<const char *, json_t *>> members)
{
    json_t *obj = json_object();
    bool ok = obj != nullptr;
    for (const auto &m : members) {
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
    if (conf_atomic_open(&f, vt_path(path)) != 0) {
        conf_log(at, "write %s failure\n", path);
        return -1;
    }
    if (fchmod(f.fd, static_cast<mode_t>(mode)) != 0 || conf_atomic_write(&f, text, std::strlen(text)) != 0) {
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
