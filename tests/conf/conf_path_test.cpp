// Paths resolved once: every schema path finds its own row and node, node
// lookups by other texts still walk the tree, and a resolved path holds no
// part of the tree, so a reloaded document is read afresh.
#include <gtest/gtest.h>
#include <string>

#include "conf/conf_access.h"
#include "conf/conf_accessors.h"
#include "conf/conf_path_index.h"
#include "conf/conf_schema.h"
#include "tests/conf/conf_accessor_fixture.h"

TEST(ConfPathIndex, EveryKeyFindsItsFirstRowAndItsNode)
{
    for (size_t i = 0; i < conf_schema_key_count; ++i) {
        const std::string path = conf_schema_keys[i].path;
        const conf_key *first = &conf_schema_keys[i];
        for (size_t j = 0; j < i; ++j) {
            if (path == conf_schema_keys[j].path) {
                first = &conf_schema_keys[j];
                break;
            }
        }
        EXPECT_EQ(conf_schema_find(path.c_str()), first) << path;
        const conf_path *p = conf_path_find(path.c_str());
        ASSERT_NE(p, nullptr) << path;
        ASSERT_NE(p->node, nullptr) << path;
        const std::string joined = p->node->text.empty() ? p->key : p->node->text + "." + p->key;
        EXPECT_EQ(joined, path);
    }
    EXPECT_EQ(conf_schema_find("ModuleList.gnss.NoSuchKey"), nullptr);
    EXPECT_EQ(conf_schema_find("ModuleList.gnss.PDOP.x"), nullptr);
    EXPECT_EQ(conf_schema_find(nullptr), nullptr);
}

TEST_F(AccessorTest, NodeLookupByAnyTextWalksTheTree)
{
    load([](json_t *root) { edit_at(root, "ModuleList.gnss.Extra", json_pack("{s:{}}", "Inner")); });
    json_t *extra = tree("ModuleList.gnss.Extra");
    ASSERT_NE(extra, nullptr);
    // Not a schema path: resolved for the call, same node as the tree's.
    EXPECT_EQ(conf_object(CONF_HERE, "ModuleList.gnss.Extra"), extra);
    EXPECT_EQ(conf_object(CONF_HERE, std::string("ModuleList.gnss.Extra.Inner").c_str()),
              tree("ModuleList.gnss.Extra.Inner"));
    EXPECT_EQ(conf_object(CONF_HERE, "ModuleList.gnss.Extra."), extra); // one trailing dot is allowed
    EXPECT_EQ(conf_object(CONF_HERE, ""), conf_get_root_config());
    EXPECT_EQ(conf_object(CONF_HERE, CONF_KEY("ModuleList.gnss")), tree("ModuleList.gnss"));
    EXPECT_TRUE(log.lines().empty());

    struct Case {
        const char *path;
        const char *message;
    } cases[] = {
        {"ModuleList.gnss.Missing", "Can't find Missing node in  gnss node !!!"},
        {"ModuleList.nobody", "Can't find nobody node in configuration file!!!"},
        {"Nowhere.gnss", "Can't find Nowhere node in configuration file!!!"},
        {"ModuleList..gnss", "\"ModuleList..gnss\" is not a node of the configuration"},
        {"ModuleList.gnss.Extra..Inner", "\"ModuleList.gnss.Extra..Inner\" is not a node of the configuration"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(conf_object(CONF_HERE, c.path), nullptr) << c.path;
        EXPECT_TRUE(log.contains(c.message)) << c.path;
    }
}

TEST_F(AccessorTest, ResolvedKeysReadAReloadedDocument)
{
    int32_t mask = 0;
    load([](json_t *root) { edit_at(root, "ModuleList.gnss.PDOP", json_integer(4)); });
    ASSERT_EQ(conf_get_pdop_mask(&mask), 0);
    EXPECT_EQ(mask, 4);
    load([](json_t *root) { edit_at(root, "ModuleList.gnss.PDOP", json_integer(9)); });
    ASSERT_EQ(conf_get_pdop_mask(&mask), 0);
    EXPECT_EQ(mask, 9);
    ASSERT_EQ(conf_set_pdop_mask(11), 0);
    EXPECT_EQ(tree_text("ModuleList.gnss.PDOP"), "11");
    EXPECT_EQ(conf_is_dirty(), 1);

    // A key the schema does not name is refused before the tree is touched.
    json_int_t v = 0;
    EXPECT_EQ(conf_read_int(CONF_HERE, nullptr, "ModuleList.gnss.NoSuchKey", &v), -1);
    EXPECT_TRUE(log.contains("\"ModuleList.gnss.NoSuchKey\" is not a key of the configuration"));
    EXPECT_EQ(conf_store(CONF_HERE, nullptr, "ModuleList.gnss.NoSuchKey", json_integer(1)), -1);
    EXPECT_EQ(tree("ModuleList.gnss.NoSuchKey"), nullptr);
}
