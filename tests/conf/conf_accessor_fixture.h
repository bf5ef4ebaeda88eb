// Fixture of the accessor tests: the factory document, edited per test, loaded
// into the store of a sandbox root; helpers to look into the tree and the file.
#pragma once
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <string>

#include "conf/conf_accessors.h"
#include "conf/conf_file.h"
#include "sys/sys_hw_desc.h"
#include "tests/conf/conf_fixture.h"

// The node at a dotted path below `node`; "[n]" selects array element n
// ("ModuleList.dsm.Link[0].ServerType"). Borrowed, or nullptr.
inline json_t *walk(json_t *node, const std::string &path)
{
    size_t pos = 0;
    while (node != nullptr && pos <= path.size()) {
        size_t end = path.find_first_of(".[", pos);
        std::string key = path.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        if (!key.empty()) {
            node = json_object_get(node, key.c_str());
        }
        if (end == std::string::npos) {
            return node;
        }
        if (path[end] == '[') {
            size_t close = path.find(']', end);
            node = json_array_get(node, std::strtoul(path.c_str() + end + 1, nullptr, 10));
            end = close + 1;
            if (end >= path.size()) {
                return node;
            }
        }
        pos = end + 1;
    }
    return node;
}

// Sets (or with v == nullptr deletes) the member at a dotted path of objects.
inline void edit_at(json_t *root, const std::string &path, json_t *v)
{
    size_t dot = path.rfind('.');
    json_t *parent = dot == std::string::npos ? root : walk(root, path.substr(0, dot));
    std::string key = dot == std::string::npos ? path : path.substr(dot + 1);
    ASSERT_TRUE(json_is_object(parent)) << path;
    if (v == nullptr) {
        json_object_del(parent, key.c_str());
    } else {
        json_object_set_new(parent, key.c_str(), v);
    }
}

inline std::string dump(json_t *node)
{
    if (node == nullptr) {
        return "<none>";
    }
    char *text = json_dumps(node, JSON_COMPACT | JSON_ENCODE_ANY);
    std::string out(text != nullptr ? text : "<none>");
    free(text);
    return out;
}

class AccessorTest : public ConfTest
{
  protected:
    using Edit = std::function<void(json_t *root)>;

    void SetUp() override
    {
        ConfTest::SetUp();
        hw_desc_load("/no/hardware/file"); // no radio: the stored stepper counts
        load();
    }
    void TearDown() override
    {
        hw_desc_load("/no/hardware/file");
        ConfTest::TearDown();
    }

    // Loads the factory document with `edit` applied as the configuration and
    // leaves the store clean.
    void load(const Edit &edit = {})
    {
        conf_free_config();
        json_t *root = json_loads(factory_text().c_str(), 0, nullptr);
        ASSERT_NE(root, nullptr);
        if (edit) {
            edit(root);
        }
        char *text = json_dumps(root, CONF_DUMP_FLAGS);
        sb.write_file(kCfg, text);
        free(text);
        json_decref(root);
        ASSERT_EQ(init_config(), 0);
        ASSERT_GE(conf_flush_if_dirty(), 0);
        ASSERT_EQ(conf_is_dirty(), 0);
        log.lines().clear();
    }

    json_t *tree(const std::string &path = "") { return path.empty() ? conf_get_root_config() : walk(tree(), path); }
    std::string tree_text(const std::string &path = "") { return dump(tree(path)); }

    // The document in the configuration file after a flush.
    std::string file_text(const std::string &path)
    {
        json_t *doc = json_load_file(sb.path(kCfg).c_str(), 0, nullptr);
        std::string out = dump(walk(doc, path));
        json_decref(doc);
        return out;
    }
};
