// Helpers shared by the integration tests: factory files and JSON edits.
#pragma once
#include <fstream>
#include <functional>
#include <jansson.h>
#include <sstream>
#include <string>

inline std::string read_source_file(const std::string &rel)
{
    std::ifstream f(std::string(MNG_SOURCE_DIR) + "/" + rel, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// The factory configuration with `edit` applied, formatted as the manager saves it.
inline std::string factory_config(const std::function<void(json_t *)> &edit = {})
{
    std::string text = read_source_file("etc/default.cfg");
    json_error_t err;
    json_t *root = json_loads(text.c_str(), JSON_PRESERVE_ORDER, &err);
    if (root == nullptr) {
        return {};
    }
    if (edit) {
        edit(root);
    }
    char *out = json_dumps(root, JSON_INDENT(2) | JSON_PRESERVE_ORDER);
    std::string s(out);
    free(out);
    json_decref(root);
    return s;
}

// A value of a saved configuration by dotted object path; nullptr if missing.
inline json_t *config_value(json_t *root, const std::string &path)
{
    json_t *node = root;
    size_t start = 0;
    while (node != nullptr) {
        size_t dot = path.find('.', start);
        node = json_object_get(node,
                               path.substr(start, dot == std::string::npos ? std::string::npos : dot - start).c_str());
        if (dot == std::string::npos) {
            break;
        }
        start = dot + 1;
    }
    return node;
}

// Sets the value at a dotted object path (the last object must exist) from
// JSON text (a bare word is taken as a text); false when the path is not valid.
inline bool config_set(json_t *root, const std::string &path, const std::string &json_text)
{
    size_t dot = path.rfind('.');
    json_t *parent = dot == std::string::npos ? root : config_value(root, path.substr(0, dot));
    json_error_t err;
    json_t *v = json_loads(json_text.c_str(), JSON_DECODE_ANY, &err);
    if (v == nullptr) {
        v = json_string(json_text.c_str()); // a bare word is a text value
    }
    if (!json_is_object(parent) || v == nullptr) {
        json_decref(v);
        return false;
    }
    return json_object_set_new(parent, path.substr(dot == std::string::npos ? 0 : dot + 1).c_str(), v) == 0;
}
