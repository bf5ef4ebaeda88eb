/*
 * Tests for the antenna settings and the antenna phase-centre height. Each test loads a document
 * whose ModuleList.gnss.AntennaInfo is replaced by chosen settings for a given platform and
 * machine type, with the sample AntennaInfo.xml table from the source tree written into the
 * sandbox. mng_get_phase_high combines the measuring method, the entered height and an offset; the
 * offset is fixed per machine on platform 2 and looked up in the table on platform 1.
 * conf_get_antenna_info reads the settings and fills in derived defaults, and
 * conf_set_antenna_info writes all six keys or none. mng_read_xml_from_file is also tested
 * directly on table text passed through a memory stream.
 */
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "conf/conf_antenna.h"
#include "tests/conf/conf_doc_fixture.h"

namespace
{
// Reads the whole table in binary from the build-time source directory, so each test starts from
// the same table text.
std::string sample_table()
{
    std::ifstream f(std::string(MNG_SOURCE_DIR) + "/etc/AntennaInfo.xml", std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// Searches an antenna table given as text; the offset starts at -1.
struct search_result {
    int rc;
    double offset;
};
// fmemopen reads the string's own bytes in place, so xml must outlive fclose. The const_cast is
// there only because fmemopen takes a non-const buffer. Seeding the offset with -1.0 makes a
// search that never writes it visible.
search_result search(const std::string &xml, const char *maker, const char *name)
{
    FILE *fp = fmemopen(const_cast<char *>(xml.data()), xml.size(), "r");
    search_result r{0, -1.0};
    r.rc = mng_read_xml_from_file(fp, maker, name, &r.offset);
    fclose(fp);
    return r;
}

struct antenna {
    const char *method;
    double height;
    const char *name;
    const char *num;
    const char *factory;
};

// ModuleList.gnss.AntennaInfo replaced by these settings.
ConfDocTest::Edit with_antenna(const antenna &a)
{
    // The settings are captured by value, because the edit runs inside load(), after the temporary
    // passed to with_antenna has gone. The type index is always 2. "f" stores the height as a JSON
    // real, the form the settings reader requires.
    return [a](json_t *root) {
        json_object_set_new(conf_node_at(root, "ModuleList.gnss"), "AntennaInfo",
                            json_pack("{s:i, s:s, s:f, s:s, s:s, s:s}", "ant_type_index", 2, "ant_method", a.method,
                                      "ant_height", a.height, "ant_name", a.name, "ant_num", a.num, "ant_factory",
                                      a.factory));
    };
}

const char *stored(const char *key)
{
    // Borrowed text from the live document. It is nullptr when the key is missing or holds no
    // string.
    return json_string_value(json_object_get(doc_at("ModuleList.gnss.AntennaInfo"), key));
}
} // namespace

class AntennaTest : public ConfDocTest
{
  protected:
    void SetUp() override
    {
        ConfDocTest::SetUp();
        // The table is written after the base SetUp, so every test starts with it in place.
        // PhaseHeightFailsWithoutSettingsOrTable removes it to reach the error path.
        sb.write_file(CONF_ANTENNA_TABLE, sample_table());
    }
};

TEST_F(AntennaTest, PhaseCentreHeightByPlatformAndMethod)
{
    struct Case {
        const char *name;
        uint32_t platform, machine;
        antenna ant;
        double want;
    };
    // Computed in float before widening, so the expected value carries float rounding. For
    // example, 1 - 0.124 * 0.124 = 0.984624, whose square root is about 0.99228; machine 14 then
    // adds 0.1010154.
    const double slant_1m = static_cast<double>(std::sqrt(1.0f - 0.124f * 0.124f));
    // On platform 2 the offset depends only on the method and machine type, and names are ignored:
    // "bottom" adds 0.074567 on machine 8 and 0.1194 on machine 3. On platform 1, "bottom" adds
    // the table offset found by maker and name; no match, or any other method, leaves the height
    // as entered.
    const Case cases[] = {
        {"slant below the radius", 2, 9, {"slant_height", 0.1, "", "", ""}, 0.1010154},
        {"bottom, machine 8", 2, 8, {"bottom", 1.5, "", "", ""}, 1.574567},
        {"bottom, other machine", 2, 3, {"bottom", 1.5, "", "", ""}, 1.5 + 0.1194},
        {"slant 1 m, machine 14", 2, 14, {"slant_height", 1.0, "", "", ""}, slant_1m + 0.1010154},
        {"phase centre, platform 2", 2, 8, {"phase_center", 1.25, "", "", ""}, 1.25},
        {"phase centre, platform 1", 1, 3, {"phase_center", 1.25, "KRN-A8", "", "KRNNav"}, 1.25},
        {"bottom from the table", 1, 3, {"bottom", 1.5, "KRN-A8", "", "KRNNav"}, 1.5 + 0.074567},
        {"same name, other maker", 1, 3, {"bottom", 1.5, "KRN-A9", "", "Tessaro Geodetic"}, 1.5 + 0.0990},
        {"antenna not listed", 1, 3, {"bottom", 1.5, "KRN-Z0", "", "KRNNav"}, 1.5},
        {"maker not listed", 1, 3, {"bottom", 1.5, "KRN-A8", "", "Nobody"}, 1.5},
        {"slant on platform 1 is taken as entered", 1, 3, {"slant_height", 1.5, "KRN-A8", "", "KRNNav"}, 1.5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case loads fresh settings and frees them afterwards, so defaults derived in one
        // case never reach the next.
        load(with_antenna(c.ant), c.platform, c.machine);
        double h = -7.0;
        ASSERT_EQ(mng_get_phase_high(&h), 0);
        EXPECT_DOUBLE_EQ(h, c.want);
        conf_free_config();
    }
    // Other platforms leave the caller's value.
    load(with_antenna({"bottom", 1.5, "", "", ""}), 3, 3);
    double h = -7.0;
    ASSERT_EQ(mng_get_phase_high(&h), 0);
    EXPECT_EQ(h, -7.0);
    EXPECT_TRUE(log.contains("product_type:3,machine_type:3,delta_high:0.0000,phase_high:-7.0000"));
}

TEST_F(AntennaTest, DerivedDefaultsAreStoredByThePhaseHeight)
{
    // Name and factory are stored as the text "NULL". On platform 2, machine 8, the getter reports
    // derived values for name, number and factory, yet the document keeps "NULL" and stays clean.
    // Only the phase-height call writes the derived values back.
    load(with_antenna({"bottom", 1.5, "NULL", "", "NULL"}), 2, 8);
    uint32_t type = 0, method = 0;
    float height = 0;
    char name[32], num[32], factory[32];
    ASSERT_EQ(conf_get_antenna_info(&type, &method, &height, name, num, factory, sizeof(name)), 0);
    EXPECT_EQ(type, 2u);
    EXPECT_EQ(method, 1u);
    EXPECT_EQ(height, 1.5f);
    EXPECT_STREQ(name, "KRN-A8");
    EXPECT_STREQ(num, "SN10001");
    EXPECT_STREQ(factory, "KRNNav");
    EXPECT_STREQ(stored("ant_factory"), "NULL");
    EXPECT_FALSE(conf_is_dirty());

    double h = 0;
    ASSERT_EQ(mng_get_phase_high(&h), 0);
    EXPECT_STREQ(stored("ant_factory"), "KRNNav");
    EXPECT_STREQ(stored("ant_name"), "KRN-A8");
    EXPECT_STREQ(stored("ant_num"), "SN10001");
    EXPECT_TRUE(conf_is_dirty());

    // Nothing left to derive: the settings are not rewritten.
    conf_flush_if_dirty();
    // After the flush the stored values already equal the derived ones, so the second call leaves
    // the store clean.
    ASSERT_EQ(mng_get_phase_high(&h), 0);
    EXPECT_FALSE(conf_is_dirty());
}

TEST_F(AntennaTest, NameStaysEmptyOutsidePlatformTwo)
{
    // On platform 1 the name comes back empty even though the buffer started with "x", and the
    // number passes through unchanged.
    load(with_antenna({"bottom", 1.0, "", "N-1", ""}), 1, 8);
    uint32_t type = 0, method = 0;
    float height = 0;
    char name[8] = "x", num[8], factory[4];
    // The single size argument bounds all three string buffers. With 4, "N-1" just fits and the
    // factory keeps three characters plus the terminator.
    ASSERT_EQ(conf_get_antenna_info(&type, &method, &height, name, num, factory, sizeof(factory)), 0);
    EXPECT_STREQ(name, "");
    EXPECT_STREQ(num, "N-1");
    EXPECT_STREQ(factory, "KRN"); // cut to the buffer
}

TEST_F(AntennaTest, PhaseHeightFailsWithoutSettingsOrTable)
{
    // The table is removed after loading. The call returns 255, leaves h at 3.0 and does not dirty
    // the store.
    load(with_antenna({"bottom", 1.0, "KRN-A8", "1", "KRNNav"}), 1, 3);
    std::remove(sb.path(CONF_ANTENNA_TABLE).c_str());
    double h = 3.0;
    EXPECT_EQ(mng_get_phase_high(&h), 255);
    EXPECT_TRUE(log.contains("can not open /data/app/conf/AntennaInfo.xml!"));
    EXPECT_EQ(h, 3.0);
    EXPECT_FALSE(conf_is_dirty());

    // With ant_method gone, reading the settings fails. The phase height then fails with 255 for
    // that reason instead.
    json_object_del(doc_at("ModuleList.gnss.AntennaInfo"), "ant_method");
    EXPECT_EQ(mng_get_phase_high(&h), 255);
    EXPECT_TRUE(log.contains("conf_get_antenna_info() failure"));
}

TEST_F(AntennaTest, SettingsReadErrors)
{
    struct Case {
        const char *name;
        std::function<void(json_t *ant)> edit;
        int rc;
        const char *log;
    };
    // An older ant_type key is accepted in place of ant_type_index. A missing type, or a method or
    // height of the wrong JSON type, returns -1. An unknown method name and a huge height both
    // return 0, the first with a log message.
    const Case cases[] = {
        {"older files name the type ant_type",
         [](json_t *a) {
             json_object_del(a, "ant_type_index");
             json_object_set_new(a, "ant_type", json_integer(5));
         },
         0, nullptr},
        {"no type", [](json_t *a) { json_object_del(a, "ant_type_index"); }, -1,
         "Can't find ant_type_index in configuration file!!!"},
        {"method not a string", [](json_t *a) { json_object_set_new(a, "ant_method", json_integer(1)); }, -1,
         "Can't find ant_method in configuration file!!!"},
        {"height not a real", [](json_t *a) { json_object_set_new(a, "ant_height", json_integer(2)); }, -1,
         "Can't find ant_height in configuration file!!!"},
        {"unknown method", [](json_t *a) { json_object_set_new(a, "ant_method", json_string("tape")); }, 0,
         "ant_method( tape ) not recognize"},
        {"huge height", [](json_t *a) { json_object_set_new(a, "ant_height", json_real(1e300)); }, 0, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        load([&](json_t *root) { c.edit(conf_node_at(root, "ModuleList.gnss.AntennaInfo")); });
        uint32_t type = 0, method = 9;
        float height = 0;
        char name[16], num[16], factory[16];
        EXPECT_EQ(conf_get_antenna_info(&type, &method, &height, name, num, factory, sizeof(name)), c.rc);
        if (c.log != nullptr) {
            EXPECT_TRUE(log.contains(c.log));
        }
        double h = 0;
        // The return value is ignored. The call only has to survive whatever the settings read
        // produced.
        mng_get_phase_high(&h); // never crashes on what it read
        conf_free_config();
    }
    load();
    float height = 0;
    uint32_t type = 0;
    char t[8];
    // A null method pointer is refused with -1. One buffer serves all three strings because only
    // the failure is checked.
    EXPECT_EQ(conf_get_antenna_info(&type, nullptr, &height, t, t, t, sizeof(t)), -1);
    EXPECT_TRUE(log.contains("pAntType("));
}

TEST_F(AntennaTest, SetterStoresAllSixKeysOrNothing)
{
    load();
    // Method code 3 is stored as "slant_height", and the height as a JSON real, alongside the
    // three strings as given.
    ASSERT_EQ(conf_set_antenna_info(4, 3, 1.25f, "TG-200", "77", "Tessaro Geodetic"), 0);
    json_t *a = doc_at("ModuleList.gnss.AntennaInfo");
    EXPECT_EQ(json_integer_value(json_object_get(a, "ant_type_index")), 4);
    EXPECT_STREQ(stored("ant_method"), "slant_height");
    EXPECT_TRUE(json_is_real(json_object_get(a, "ant_height")));
    EXPECT_DOUBLE_EQ(json_real_value(json_object_get(a, "ant_height")), 1.25);
    EXPECT_STREQ(stored("ant_name"), "TG-200");
    EXPECT_STREQ(stored("ant_num"), "77");
    EXPECT_STREQ(stored("ant_factory"), "Tessaro Geodetic");
    EXPECT_TRUE(conf_is_dirty());

    // A flush first gives a clean baseline. Then every refusal follows: method 0 or 4, a null
    // name, a number that is not UTF-8, and a NaN height. Each must leave the AntennaInfo object
    // text unchanged and the store clean.
    conf_flush_if_dirty();
    std::string before = dump(a);
    EXPECT_EQ(conf_set_antenna_info(4, 0, 1.0f, "a", "b", "c"), -1);
    EXPECT_TRUE(log.contains("AntMethod( 0 ) is invalid"));
    EXPECT_EQ(conf_set_antenna_info(4, 4, 1.0f, "a", "b", "c"), -1);
    EXPECT_EQ(conf_set_antenna_info(4, 1, 1.0f, nullptr, "b", "c"), -1);
    EXPECT_TRUE(log.contains("invalid argu"));
    EXPECT_EQ(conf_set_antenna_info(4, 1, 1.0f, "a", "\xff\xfe", "c"), -1); // not UTF-8
    EXPECT_EQ(conf_set_antenna_info(4, 1, NAN, "a", "b", "c"), -1);
    EXPECT_EQ(dump(a), before);
    EXPECT_FALSE(conf_is_dirty());
}

TEST_F(AntennaTest, TableSearch)
{
    // Search results against the sample table: a match needs both the maker and the type name. An
    // unknown maker logs "Can't find c_tag_nam"; an unknown antenna under a known maker returns 0
    // and leaves the offset at -1.
    const std::string table = sample_table();
    struct Case {
        const char *name;
        std::string xml;
        const char *maker, *antenna;
        int rc;
        double offset;
        const char *log;
    };
    // Type A has no ant_high0, so the search returns 0 and leaves the offset at -1. It does not
    // take the offset of the next type, B.
    const std::string missing_offset = "<AntennaInfo><ipAntennaTypes><manufactureName name=\"M\">"
                                       "<type><name>A</name></type>"
                                       "<type><name>B</name><ant_high0>0.5</ant_high0></type>"
                                       "</manufactureName></ipAntennaTypes></AntennaInfo>";
    // The name is given as the type's own text instead of a name element. Blanks around the offset
    // are accepted, and it parses to 0.25.
    const std::string name_as_text = "<AntennaInfo><ipAntennaTypes><manufactureName name=\"M\">"
                                     "<type>A<ant_high0> 0.25 </ant_high0></type>"
                                     "</manufactureName></ipAntennaTypes></AntennaInfo>";
    const Case cases[] = {
        {"listed", table, "KRNNav", "KRN-A9", 0, 0.1010154, nullptr},
        {"with a blank in the name", table, "Tessaro Geodetic", "TG-350 Choke", 0, 0.1420, nullptr},
        {"maker chooses among equal names", table, "Tessaro Geodetic", "KRN-A9", 0, 0.0990, nullptr},
        {"unknown maker", table, "Nobody", "KRN-A9", 0, -1.0, "Can't find c_tag_nam"},
        {"unknown antenna", table, "KRNNav", "TG-200", 0, -1.0, nullptr},
        {"entry without offset", missing_offset, "M", "A", 0, -1.0, nullptr},
        {"name as the type's own text", name_as_text, "M", "A", 0, 0.25, nullptr},
        {"not XML", "<AntennaInfo><ipAntennaTypes>", "M", "A", -1, -1.0, "tree is null!"},
        // Elements parsed before the error are freed too (the sanitizer build checks).
        {"error after elements", std::string("<p name\0\0nn A><ip name\0\0nn></A>", 31), "M", "A", -1, -1.0,
         "tree is null!"},
        {"no AntennaInfo", "<Other/>", "M", "A", -1, -1.0, "find node AntennaInfo ERR!"},
        {"no ipAntennaTypes", "<AntennaInfo/>", "M", "A", -1, -1.0, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        search_result r = search(c.xml, c.maker, c.antenna);
        EXPECT_EQ(r.rc, c.rc);
        EXPECT_DOUBLE_EQ(r.offset, c.offset);
        if (c.log != nullptr) {
            EXPECT_TRUE(log.contains(c.log));
        }
    }
}
