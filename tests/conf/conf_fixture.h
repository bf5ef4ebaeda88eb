// Test fixture of the configuration store: a sandbox root with the factory
// configuration as "default.cfg", documents derived from it, and log capture.
#pragma once
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/stat.h>

#include "conf/conf_file.h"
#include "tests/framework/framework_fixture.h"
#include "tests/support/sandbox.h"

inline std::string factory_text()
{
    std::ifstream f(std::string(MNG_SOURCE_DIR) + "/etc/default.cfg", std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// The factory document with top-level "Tag" set (unknown keys are kept), in
// the format the store writes.
inline std::string tagged_doc(const std::string &tag)
{
    json_t *root = json_loads(factory_text().c_str(), 0, nullptr);
    json_object_set_new(root, "Tag", json_string(tag.c_str()));
    char *text = json_dumps(root, CONF_DUMP_FLAGS);
    std::string out(text);
    free(text);
    json_decref(root);
    return out;
}

// "Tag" of the loaded tree, "" when absent, "<none>" without a tree.
inline std::string loaded_tag()
{
    json_t *root = conf_get_root_config();
    if (root == nullptr) {
        return "<none>";
    }
    const char *tag = json_string_value(json_object_get(root, "Tag"));
    return tag != nullptr ? tag : "";
}

inline ino_t inode_of(const std::string &path)
{
    struct stat st {
    };
    return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

class ConfTest : public ::testing::Test
{
  protected:
    static constexpr const char *kCfg = "/data/app/conf/q19.cfg";
    static constexpr const char *kUpdate = "/data/app/conf/update.cfg";
    static constexpr const char *kDefault = "/data/app/conf/default.cfg";
    static constexpr const char *kError = "/data/app/conf/error.cfg";
    static constexpr const char *kBackup = "/data/app/conf/backup.cfg";

    void SetUp() override
    {
        sb.activate();
        conf_free_config();
        conf_set_config_path(nullptr);
        sb.write_file(kDefault, tagged_doc("default"));
    }
    void TearDown() override
    {
        conf_free_config();
        conf_set_config_path(nullptr);
    }

    Sandbox sb;
    LogCapture log;
};
