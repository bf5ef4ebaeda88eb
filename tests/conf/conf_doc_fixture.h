// Fixture for the stores kept beside the configuration document (channel plan,
// record table, antenna, subscriptions, OEM file, USB role): a sandbox whose
// configuration is the factory document with test edits, loaded by the
// store's start-up, and a hardware file of a chosen platform.
#pragma once
#include <functional>
#include <gtest/gtest.h>
#include <jansson.h>
#include <string>

#include "conf/conf_file.h"
#include "conf/conf_schema.h"
#include "sys/sys_hw_desc.h"
#include "sys/sys_hw_file.h"
#include "tests/conf/conf_fixture.h"

// A 167-byte hardware file: serial at 11, code "10" + product + board "18" +
// machine type (two digits) + "00000".
inline std::string hw_block(uint32_t platform, uint32_t machine, const std::string &serial = "SN10001")
{
    std::string b(HW_FILE_SIZE, '\0');
    b.replace(HW_FILE_SERIAL_OFF, HW_FILE_SERIAL_LEN, serial.substr(0, HW_FILE_SERIAL_LEN));
    char code[HW_FILE_CODE_LEN + 1];
    snprintf(code, sizeof(code), "100%u18%02u00000", platform % 10, machine % 100);
    b.replace(HW_FILE_CODE_OFF, HW_FILE_CODE_LEN, code);
    return b;
}

inline std::string dump(const json_t *node)
{
    char *text = json_dumps(node, JSON_COMPACT | JSON_PRESERVE_ORDER | JSON_ENCODE_ANY);
    std::string s = text != nullptr ? text : "";
    free(text);
    return s;
}

// Borrowed node of the loaded document at a dotted path.
inline json_t *doc_at(const char *path)
{
    return conf_node_at(conf_get_root_config(), path);
}

class ConfDocTest : public ConfTest
{
  public:
    using Edit = std::function<void(json_t *root)>;

  protected:
    // Loads the factory document, after `edit`, through the store's start-up
    // on the given hardware.
    void load(const Edit &edit = {}, uint32_t platform = 1, uint32_t machine = 3)
    {
        sb.write_file("/update/hw/sys", hw_block(platform, machine));
        ASSERT_EQ(hw_desc_load(), 1);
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
        conf_flush_if_dirty(); // start from a clean store
    }

    // Writes the store to its file and loads it again.
    void reload()
    {
        conf_mark_dirty();
        ASSERT_EQ(conf_flush_if_dirty(), 1);
        conf_free_config();
        ASSERT_EQ(init_config(), 0);
    }
};
