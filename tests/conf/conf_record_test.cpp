/*
 * Tests how the ModuleList.file node of the configuration document is loaded into the record
 * table, normalised, upgraded from an old layout and written back: up to eight record streams, FTP
 * push servers, and the base name and number. Each test loads the factory document through the
 * fixture, often with an edit callback applied to the JSON tree first. It then calls
 * mng_config_file_init to fill the table and reads the table back through the getters or
 * conf_record_table_get. Setters change both the table and the tree and mark the document dirty.
 * reload() followed by a second init shows whether a written value comes back unchanged.
 */
#include <arpa/inet.h>
#include <cstring>
#include <string>
#include <vector>

#include "conf/conf_record.h"
#include "tests/conf/conf_doc_fixture.h"

namespace
{
// Takes any root, so edit callbacks can use it on the document before it is loaded, as well as on
// the loaded one.
json_t *file_node_of(json_t *root)
{
    return conf_node_at(root, "ModuleList.file");
}

// i is the zero-based array position, not the recordId; in jansson a missing list or out-of-range
// index gives NULL rather than failing.
json_t *stream_elem(json_t *root, size_t i)
{
    return json_array_get(json_object_get(file_node_of(root), "RecordStreamList"), i);
}

// Record fields are fixed-size char arrays that may be filled to the end with no terminator;
// strnlen stops at n, so a 20-byte field of 'M' yields exactly 20 characters.
std::string field(const char *f, size_t n)
{
    return std::string(f, strnlen(f, n));
}

// Copies the table by value, so a later comparison sees the state at this moment rather than the
// live table.
conf_record_table snapshot()
{
    return *conf_record_table_get();
}

// Byte-for-byte comparison of the whole struct, so every field of every stream must match.
bool same_table(const conf_record_table &a, const conf_record_table &b)
{
    return std::memcmp(&a, &b, sizeof(a)) == 0;
}

// An old-layout node: no Version, 19-key streams with streamOn, the auto-open list.
json_t *old_layout_node()
{
    // The ids 1, 2 and 0 matter: id 0 makes the upgrade reset the third stream to its defaults,
    // and only stream 2 gets a non-empty name.
    json_t *list = json_array();
    for (int id : {1, 2, 0}) {
        // recordTimeLen 3000 is above the 1440 cap and rinex_version is empty; the upgrade test
        // expects both to be normalised (1440 and "2.11").
        json_array_append_new(
            list, json_pack("{s:i, s:s, s:b, s:i, s:i, s:i, s:b, s:i, s:i, s:i, s:i, s:b, s:b, s:b, s:b, s:s, s:s, "
                            "s:b, s:i, s:b}",
                            "recordId", id, "recordName", id == 2 ? "base" : "", "timerOpen", 1, "startTimeHour", 7,
                            "startTimeMin", 15, "recordTimeLen", 3000, "timerDayOpen", 0, "startTimeYear", 2020,
                            "startTimeMonth", 2, "startTimeDay", 3, "memSize", 500, "rolling", 1, "recordVTN", 0,
                            "recordRinex", 1, "recordVTM", 1, "rinex_version", "", "dataFrequence", "frq_10s",
                            "storeInternal", 0, "ftpPushChannel", 2, "streamOn", 1));
    }
    // The auto-open list gives stream 1 Auto false, stream 2 Auto true and stream 3 no Auto key;
    // RecordAutoOpen, RinexObserver and RinexAgency are the keys the upgrade must remove, and
    // BaseName is empty so the serial fills it.
    return json_pack(
        "{s:s, s:s, s:o, s:o, s:b, s:s, s:s, s:[]}", "BaseName", "", "BaseNum", "B7", "RecordAutoOpenList",
        json_pack("[{s:i, s:b}, {s:i, s:b}, {s:i}]", "recordId", 1, "Auto", 0, "recordId", 2, "Auto", 1, "recordId", 3),
        "RecordStreamList", list, "RecordAutoOpen", 1, "RinexObserver", "x", "RinexAgency", "y", "FtpPushServers");
}
} // namespace

// Fixture for the file node; every test calls load or load_file_node before mng_config_file_init.
class RecordTest : public ConfDocTest
{
  protected:
    // Loads the factory document with ModuleList.file edited by `edit`.
    void load_file_node(const std::function<void(json_t *file)> &edit, uint32_t platform = 1)
    {
        // The platform number is passed on to load and selects the hardware block the stream
        // defaults depend on.
        load([&](json_t *root) { edit(file_node_of(root)); }, platform);
    }
    // Reads from the currently loaded document, unlike file_node_of, which takes an explicit root.
    json_t *file() { return doc_at("ModuleList.file"); }
};

TEST_F(RecordTest, FactoryNodeLoadsWithSerialDefaults)
{
    load();
    // The factory node needs no rewriting, so init must leave the document clean.
    ASSERT_EQ(mng_config_file_init(), 0);
    EXPECT_FALSE(conf_is_dirty());
    const conf_record_table &t = *conf_record_table_get();
    EXPECT_EQ(conf_get_record_num(), 8u);
    EXPECT_EQ(field(t.version, 20), "1401");
    EXPECT_EQ(field(t.base_name, 20), "SN10001"); // empty in the file
    EXPECT_EQ(field(t.base_num, 20), "SN10001");
    for (uint32_t id = 1; id <= 8; ++id) {
        conf_record_stream s{}, d{};
        ASSERT_EQ(conf_get_record_para(id, &s), 0);
        // record_stream_default takes a zero-based index, hence id - 1; loaded streams take their
        // marker from the serial, so the 8 bytes copied include the terminator of "SN10001".
        record_stream_default(id - 1, &d);
        std::memcpy(d.markerName, "SN10001", 8);
        EXPECT_EQ(std::memcmp(&s, &d, sizeof(s)), 0) << "stream " << id;
    }
}

TEST_F(RecordTest, StreamDefaultsFollowThePlatform)
{
    struct Case {
        uint32_t platform, autoOpen, method, clocksharp, single, rolling;
    };
    for (const Case &c : {Case{1, 1, 1, 1, 0, 0}, Case{2, 0, 3, 0, 1, 1}, Case{4, 0, 3, 0, 1, 1}}) {
        // The hardware block must load (return 1) before the defaults are read, because autoOpen,
        // method, clocksharp, single and rolling differ between platform 1 and platforms 2 and 4.
        sb.write_file("/update/hw/sys", hw_block(c.platform, 3));
        ASSERT_EQ(hw_desc_load(), 1);
        conf_record_stream s{};
        // Index 1 is the second stream: recordId 2, name "record2", and the same size and
        // frequency code on every platform.
        record_stream_default(1, &s);
        EXPECT_EQ(s.recordId, 2u);
        EXPECT_EQ(field(s.recordName, 21), "record2");
        EXPECT_EQ(s.memSize, 1000u);
        EXPECT_EQ(s.dataFrequence, 11u);
        EXPECT_EQ((std::vector<uint32_t>{s.autoOpen, s.recordMethod, s.clocksharp, s.single, s.rolling}),
                  (std::vector<uint32_t>{c.autoOpen, c.method, c.clocksharp, c.single, c.rolling}))
            << "platform " << c.platform;
    }
}

// One key of stream 1 in the file -> the field loaded.
TEST_F(RecordTest, StreamValuesAreNormalisedOnLoad)
{
    struct Case {
        const char *key;
        // A factory function rather than a value, because json_object_set_new takes ownership, so
        // each load needs a fresh json_t.
        json_t *(*value)();
        std::function<std::string(const conf_record_stream &)> got;
        std::string want;
    };
    auto time_len = [](const conf_record_stream &s) { return std::to_string(s.recordTimeLen); };
    auto frq = [](const conf_record_stream &s) { return std::to_string(s.dataFrequence); };
    // Worked normalisations: recordTimeLen below 10 rises to 10, and values above 1440 or negative
    // become 1440. Unknown or "frq_auto" frequency names give code 9, and names are
    // case-sensitive. A 25-character name keeps its first 20 characters, and recordHigh is parsed
    // from a string to float.
    const Case cases[] = {
        {"recordTimeLen", [] { return json_integer(5); }, time_len, "10"},
        {"recordTimeLen", [] { return json_integer(2000); }, time_len, "1440"},
        {"recordTimeLen", [] { return json_integer(-1); }, time_len, "1440"},
        {"recordTimeLen", [] { return json_integer(600); }, time_len, "600"},
        {"dataFrequence", [] { return json_string("frq_auto"); }, frq, "9"},
        {"dataFrequence", [] { return json_string("frq_10hz"); }, frq, "6"},
        {"dataFrequence", [] { return json_string("FRQ_10HZ"); }, frq, "9"},
        {"recordName", [] { return json_string(""); },
         [](const conf_record_stream &s) { return field(s.recordName, 21); }, "record1"},
        {"recordName", [] { return json_string("a-name-of-twenty-five-chr"); },
         [](const conf_record_stream &s) { return field(s.recordName, 21); }, "a-name-of-twenty-fiv"},
        {"rinex_version", [] { return json_string(""); },
         [](const conf_record_stream &s) { return field(s.rinex_version, 20); }, "2.11"},
        {"obsName", [] { return json_string(""); }, [](const conf_record_stream &s) { return field(s.obsName, 21); },
         "KRN"},
        {"markerName", [] { return json_string("MK01"); },
         [](const conf_record_stream &s) { return field(s.markerName, 21); }, "MK01"},
        {"recordHigh", [] { return json_string("1.2345"); },
         [](const conf_record_stream &s) { return std::to_string(s.recordHigh); }, std::to_string(1.2345f)},
        {"single", [] { return json_true(); }, [](const conf_record_stream &s) { return std::to_string(s.single); },
         "1"},
        // A mistyped key keeps the default.
        {"memSize", [] { return json_string("big"); },
         [](const conf_record_stream &s) { return std::to_string(s.memSize); }, "10000"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.key) + " -> " + c.want);
        // Only the first array element, stream 1, is edited; the other streams keep the factory
        // values.
        load([&](json_t *root) { json_object_set_new(stream_elem(root, 0), c.key, c.value()); });
        ASSERT_EQ(mng_config_file_init(), 0);
        conf_record_stream s{};
        ASSERT_EQ(conf_get_record_para(1, &s), 0);
        EXPECT_EQ(c.got(s), c.want);
        // Releases this case's document so the next iteration's load starts from the factory file.
        conf_free_config();
    }
}

TEST_F(RecordTest, StreamWithIdOutOfRangeTakesNumbersOnly)
{
    // The third element gets recordId 12, outside 1..8, but is still read as slot 3.
    load([](json_t *root) {
        json_t *e = stream_elem(root, 2);
        json_object_set_new(e, "recordId", json_integer(12));
        json_object_set_new(e, "recordName", json_string("kept-out"));
        json_object_set_new(e, "memSize", json_integer(77));
        json_object_set_new(e, "dataFrequence", json_string("frq_1m"));
    });
    ASSERT_EQ(mng_config_file_init(), 0);
    conf_record_stream s{};
    ASSERT_EQ(conf_get_record_para(3, &s), 0);
    // Numbers are taken as written (recordId 12, memSize 77), while the name, frequency and marker
    // fall back to the defaults and the serial.
    EXPECT_EQ(s.recordId, 12u);
    EXPECT_EQ(s.memSize, 77u);
    EXPECT_EQ(field(s.recordName, 21), "record3");
    EXPECT_EQ(s.dataFrequence, 11u);
    EXPECT_EQ(field(s.markerName, 21), "SN10001");
}

TEST_F(RecordTest, OldLayoutIsUpgradedAndSaved)
{
    // Replaces the whole file node, so no key of the factory layout survives.
    load([](json_t *root) { json_object_set_new(conf_node_at(root, "ModuleList"), "file", old_layout_node()); });
    ASSERT_EQ(mng_config_file_init(), 0);
    EXPECT_TRUE(log.contains("Can't Find Version in  file node !!!"));
    EXPECT_TRUE(log.contains("Can't Find record auto Node "));
    // The upgrade rewrites the tree, which marks the document dirty.
    EXPECT_TRUE(conf_is_dirty());

    conf_record_stream s1{}, s2{}, s3{};
    ASSERT_EQ(conf_get_record_para(1, &s1), 0);
    ASSERT_EQ(conf_get_record_para(2, &s2), 0);
    ASSERT_EQ(conf_get_record_para(3, &s3), 0);
    EXPECT_EQ(conf_get_record_num(), 3u);
    EXPECT_EQ(s1.autoOpen, 0u);
    EXPECT_EQ(s2.autoOpen, 1u);
    EXPECT_EQ(field(s1.recordName, 21), "record1");
    EXPECT_EQ(field(s2.recordName, 21), "base");
    EXPECT_EQ(field(s2.rinex_version, 20), "2.11");
    // 3000 capped to 1440, and "frq_10s" loads as code 12.
    EXPECT_EQ(s2.recordTimeLen, 1440u);
    EXPECT_EQ(s2.dataFrequence, 12u);
    EXPECT_EQ(s2.ftpPushChannel, 2u);
    EXPECT_EQ(s2.storeInternal, 0u);
    EXPECT_EQ(field(s2.markerName, 21), "SN10001");
    // recordId 0: the stream is reset to its defaults, marker from the serial.
    conf_record_stream d3{};
    // Index 2 gives the defaults of stream 3, matching the reset caused by recordId 0.
    record_stream_default(2, &d3);
    std::memcpy(d3.markerName, "SN10001", 8);
    EXPECT_EQ(std::memcmp(&s3, &d3, sizeof(s3)), 0);

    // The node read after reload holds the upgrade's output: Version set, BaseName taken from the
    // serial, BaseNum kept and the obsolete keys gone.
    reload();
    json_t *node = file();
    EXPECT_STREQ(json_string_value(json_object_get(node, "Version")), "1401");
    EXPECT_STREQ(json_string_value(json_object_get(node, "BaseName")), "SN10001");
    EXPECT_STREQ(json_string_value(json_object_get(node, "BaseNum")), "B7");
    for (const char *gone : {"RecordAutoOpenList", "RecordAutoOpen", "RinexObserver", "RinexAgency"}) {
        EXPECT_EQ(json_object_get(node, gone), nullptr) << gone;
    }
    json_t *e = json_array_get(json_object_get(node, "RecordStreamList"), 1);
    EXPECT_EQ(json_object_get(e, "streamOn"), nullptr);
    // streamOn is dropped and each stream is written out with the full current set of 30 keys.
    EXPECT_EQ(json_object_size(e), 30u);
    EXPECT_STREQ(json_string_value(json_object_get(e, "dataFrequence")), "frq_10s");

    // The saved node now loads as the current layout with the same streams.
    conf_record_table before = snapshot();
    ASSERT_EQ(mng_config_file_init(), 0);
    EXPECT_FALSE(conf_is_dirty());
    EXPECT_TRUE(same_table(before, snapshot()));
}

TEST_F(RecordTest, WrittenKeysFollowTheSchemaOrderAndKeepOtherKeys)
{
    load([](json_t *root) {
        json_t *list = json_object_get(file_node_of(root), "RecordStreamList");
        // Element 0 holds only a key the schema does not know, so every schema field is missing
        // and takes its default.
        json_array_set_new(list, 0, json_pack("{s:s}", "extra", "kept"));
    });
    ASSERT_EQ(mng_config_file_init(), 0);
    // The index is zero-based; 8 is refused in BadIdsAndBuffersChangeNothing.
    ASSERT_EQ(mng_config_file_save_record(0), 0);
    json_t *e = stream_elem(conf_get_root_config(), 0);
    std::vector<std::string> keys;
    const char *key = nullptr;
    json_t *v = nullptr;
    // jansson iterates in insertion order, so the check shows the unknown key is kept in front and
    // the written keys follow conf_record_stream_fields in order.
    json_object_foreach(e, key, v)
    {
        keys.emplace_back(key);
    }
    std::vector<std::string> want{"extra"};
    for (const conf_field &f : conf_record_stream_fields) {
        want.emplace_back(f.name);
    }
    EXPECT_EQ(keys, want);
    // recordHigh is written as a string with four decimals, and the default code 11 is written as
    // "frq_5s".
    EXPECT_STREQ(json_string_value(json_object_get(e, "recordHigh")), "0.0000");
    EXPECT_STREQ(json_string_value(json_object_get(e, "dataFrequence")), "frq_5s");
}

TEST_F(RecordTest, StreamSetterSavesAndSurvivesAReload)
{
    load();
    ASSERT_EQ(mng_config_file_init(), 0);
    conf_record_stream s{};
    ASSERT_EQ(conf_get_record_para(3, &s), 0);
    s.recordId = 7; // the slot decides the id
    s.dataFrequence = 3;
    s.recordHigh = 1.5f;
    s.recordRinexD = 1;
    s.memSize = 4096;
    std::memset(s.markerName, 'M', sizeof(s.markerName)); // full field, no terminator
    std::memcpy(s.rinex_version, "3.04", 5);
    ASSERT_EQ(conf_set_record_para(3, &s), 0);
    // Clears auto-open for slot 3, which the tree shows as the lowercase key "auto" set to false.
    ASSERT_EQ(conf_set_record_auto_open(3, 0), 0);
    EXPECT_TRUE(conf_is_dirty());

    json_t *e = stream_elem(conf_get_root_config(), 2);
    // The slot number overrides the recordId of 7 passed in.
    EXPECT_EQ(json_integer_value(json_object_get(e, "recordId")), 3);
    // Code 3 is written as "frq_auto", which loads back as 9, so this value does not survive a
    // reload unchanged.
    EXPECT_STREQ(json_string_value(json_object_get(e, "dataFrequence")), "frq_auto");
    EXPECT_STREQ(json_string_value(json_object_get(e, "recordHigh")), "1.5000");
    // A field filled to all 20 bytes is written as a 20-character string.
    EXPECT_STREQ(json_string_value(json_object_get(e, "markerName")), std::string(20, 'M').c_str());
    EXPECT_TRUE(json_is_false(json_object_get(e, "auto")));

    reload();
    ASSERT_EQ(mng_config_file_init(), 0);
    conf_record_stream back{};
    ASSERT_EQ(conf_get_record_para(3, &back), 0);
    EXPECT_EQ(back.recordId, 3u);
    EXPECT_EQ(back.dataFrequence, 9u); // frq_auto is not a record interval
    EXPECT_EQ(back.recordHigh, 1.5f);
    EXPECT_EQ(back.recordRinexD, 1u);
    EXPECT_EQ(back.memSize, 4096u);
    EXPECT_EQ(back.autoOpen, 0u);
    EXPECT_EQ(field(back.markerName, 21), std::string(20, 'M'));
    EXPECT_EQ(field(back.rinex_version, 20), "3.04");

    // Buffers are 20 bytes, matching the field width the getter fills.
    char name[20], num[20];
    ASSERT_EQ(conf_set_file_base_info("BASE-A", "0042"), 0);
    ASSERT_EQ(conf_get_file_base_info(name, num), 0);
    EXPECT_EQ(field(name, 20), "BASE-A");
    EXPECT_STREQ(json_string_value(json_object_get(file(), "BaseNum")), "0042");
}

TEST_F(RecordTest, OnlyTheFirstEightStreamsAreLoadedAndSaved)
{
    load([](json_t *root) {
        json_t *list = json_object_get(file_node_of(root), "RecordStreamList");
        for (int id = 9; id <= 10; ++id) {
            // Streams 9 and 10 are deep copies of element 0 with new ids, so the list has ten
            // elements.
            json_t *e = json_deep_copy(json_array_get(list, 0));
            json_object_set_new(e, "recordId", json_integer(id));
            json_object_set_new(e, "recordName", json_string("beyond"));
            json_array_append_new(list, e);
        }
    });
    ASSERT_EQ(mng_config_file_init(), 0);
    // The count follows the array length, although only the first eight streams are loaded.
    EXPECT_EQ(conf_get_record_num(), 10u);
    json_t *list = json_object_get(file(), "RecordStreamList");
    // The ninth element is dumped before the save; it must be byte-identical afterwards, showing
    // that saving leaves elements past eight untouched.
    std::string ninth = dump(json_array_get(list, 8));
    ASSERT_EQ(mng_config_file_save(), 0);
    EXPECT_EQ(dump(json_array_get(list, 8)), ninth);
    conf_record_stream s{};
    EXPECT_EQ(conf_get_record_para(9, &s), -1);
}

TEST_F(RecordTest, FtpServersArePlacedByIndex)
{
    load_file_node([](json_t *file) {
        // Array positions do not match Index: position 0 carries Index 2, position 1 carries Index
        // 1, and position 2 carries Index 4, which is beyond the three slots.
        json_object_set_new(file, "FtpPushServers",
                            json_pack("[{s:i, s:s, s:s, s:i, s:s, s:s, s:s, s:s}, {s:i, s:s, s:s, s:i}, {s:i, s:s}]",
                                      "Index", 2, "Description", "a-description-of-25-chars", "IP", "192.168.10.5",
                                      "Port", 2121, "Directory", "/up", "UserName", "rec", "UserPasswd", "pw",
                                      "LocalDir", "/mnt", "Index", 1, "Description", "first", "IP", "not-an-ip", "Port",
                                      21, "Index", 4, "Description", "ignored"));
    });
    ASSERT_EQ(mng_config_file_init(), 0);
    conf_ftp_server s{};
    // 65538 is 0x10002; the low 16 bits select server 2 and the upper half does not change the
    // slot.
    ASSERT_EQ(conf_get_record_ftp_push_server(65538, &s), 0); // low 16 bits: server 2
    EXPECT_EQ(s.Index, 2u);
    // The 25-character description keeps 20 characters, and the IP is stored as inet_addr's value.
    EXPECT_EQ(field(s.Description, 20), "a-description-of-25-");
    EXPECT_EQ(s.IP, inet_addr("192.168.10.5"));
    EXPECT_EQ(s.Port, 2121u);
    EXPECT_EQ(field(s.UserName, 20), "rec");
    ASSERT_EQ(conf_get_ftp_server(1, &s), 0);
    EXPECT_EQ(field(s.Description, 20), "first");
    // "not-an-ip" leaves the address at 0.
    EXPECT_EQ(s.IP, 0u);
    ASSERT_EQ(conf_get_record_ftp_push_server(3, &s), 0);
    EXPECT_EQ(s.Index, 0u); // Index 4 went nowhere
    EXPECT_EQ(field(s.Description, 20), "");

    // Setting server 3 with a list of three elements whose third is Index 4.
    conf_ftp_server n{};
    n.Index = 0; // the slot decides the index
    std::memcpy(n.Description, "third", 6);
    n.IP = inet_addr("10.0.0.9");
    n.Port = 990;
    // The low half selects server 3; the third array element, written with Index 4, is overwritten
    // and gets Index 3.
    ASSERT_EQ(conf_set_record_ftp_push_server(0x30003, &n), 0);
    json_t *third = json_array_get(json_object_get(file(), "FtpPushServers"), 2);
    EXPECT_EQ(json_integer_value(json_object_get(third, "Index")), 3);
    EXPECT_STREQ(json_string_value(json_object_get(third, "IP")), "10.0.0.9");
    reload();
    ASSERT_EQ(mng_config_file_init(), 0);
    ASSERT_EQ(conf_get_record_ftp_push_server(3, &s), 0);
    EXPECT_EQ(field(s.Description, 20), "third");
    EXPECT_EQ(s.Port, 990u);
}

TEST_F(RecordTest, ServerSetOnAShortListIsAppended)
{
    load_file_node([](json_t *file) {
        // Only one server element exists, so setting server 3 has no element to overwrite.
        json_object_set_new(file, "FtpPushServers", json_pack("[{s:i, s:s}]", "Index", 1, "Description", "one"));
    });
    ASSERT_EQ(mng_config_file_init(), 0);
    conf_ftp_server n{};
    std::memcpy(n.Description, "three", 6);
    ASSERT_EQ(conf_set_record_ftp_push_server(3, &n), 0);
    reload();
    ASSERT_EQ(mng_config_file_init(), 0);
    conf_ftp_server s{};
    ASSERT_EQ(conf_get_record_ftp_push_server(3, &s), 0);
    // The new server is added without disturbing server 1, and both load after reload.
    EXPECT_EQ(field(s.Description, 20), "three");
    ASSERT_EQ(conf_get_record_ftp_push_server(1, &s), 0);
    EXPECT_EQ(field(s.Description, 20), "one");
}

TEST_F(RecordTest, BadIdsAndBuffersChangeNothing)
{
    load();
    ASSERT_EQ(mng_config_file_init(), 0);
    // Flushing first clears the dirty flag, so any dirty state afterwards could only come from the
    // refused calls.
    conf_flush_if_dirty();
    conf_record_table before = snapshot();
    std::string doc = dump(conf_get_root_config());
    conf_record_stream s{};
    s.memSize = 1;
    conf_ftp_server f{};
    uint32_t on = 0;
    char t[20];
    // Each call is refused with -1: stream ids outside 1..8, null buffers, server 4, a server
    // selector whose low 16 bits are 0, and record index 8.
    EXPECT_EQ(conf_set_record_para(9, &s), -1);
    EXPECT_EQ(conf_set_record_para(0, &s), -1);
    EXPECT_EQ(conf_set_record_para(1, nullptr), -1);
    EXPECT_EQ(conf_get_record_para(9, &s), -1);
    EXPECT_EQ(conf_get_record_para(1, nullptr), -1);
    EXPECT_EQ(conf_set_record_auto_open(9, 1), -1);
    EXPECT_EQ(conf_get_record_auto_open(0, &on), -1);
    EXPECT_EQ(conf_set_record_ftp_push_server(4, &f), -1);
    EXPECT_EQ(conf_set_record_ftp_push_server(0x10000, &f), -1);
    EXPECT_EQ(conf_get_record_ftp_push_server(1, nullptr), -1);
    EXPECT_EQ(conf_get_file_base_info(t, nullptr), -1);
    EXPECT_EQ(conf_set_file_base_info(nullptr, "x"), -1);
    EXPECT_EQ(mng_config_file_save_record(8), -1);
    // Table, tree and dirty flag must all be exactly as before the refused calls.
    EXPECT_TRUE(same_table(before, snapshot()));
    EXPECT_EQ(dump(conf_get_root_config()), doc);
    EXPECT_FALSE(conf_is_dirty());
}

TEST_F(RecordTest, StreamMissingFromTheFileIsNotSetSilently)
{
    load([](json_t *root) {
        json_t *list = json_object_get(file_node_of(root), "RecordStreamList");
        // Trims the list to four elements, so streams 5 to 8 have no element in the file.
        while (json_array_size(list) > 4) {
            json_array_remove(list, 4);
        }
    });
    ASSERT_EQ(mng_config_file_init(), 0);
    conf_record_table before = snapshot();
    conf_record_stream s{};
    // A stream without an element still reads its loaded values.
    ASSERT_EQ(conf_get_record_para(6, &s), 0);
    s.memSize = 123;
    // Setting fails because there is no element to write, and the table is left unchanged too.
    EXPECT_EQ(conf_set_record_para(6, &s), -1);
    EXPECT_EQ(conf_set_record_auto_open(6, 0), -1);
    EXPECT_TRUE(same_table(before, snapshot()));
}

TEST_F(RecordTest, MissingNodesFailTheLoad)
{
    struct Case {
        const char *name;
        std::function<void(json_t *root)> edit;
        const char *log;
    };
    const Case cases[] = {
        {"no file node", [](json_t *root) { json_object_del(conf_node_at(root, "ModuleList"), "file"); },
         "Can't find file node in configuration file!!!"},
        {"no stream list", [](json_t *root) { json_object_del(file_node_of(root), "RecordStreamList"); },
         "Can't RecordStreamList Com node in  file node !!!"},
        {"no servers", [](json_t *root) { json_object_del(file_node_of(root), "FtpPushServers"); },
         "Can't FtpPushServers node in  file node !!!"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        load(c.edit);
        // Each missing node makes init return -1 after logging the node name.
        EXPECT_EQ(mng_config_file_init(), -1);
        EXPECT_TRUE(log.contains(c.log));
        // After a failed load the record count still reports 8.
        EXPECT_EQ(conf_get_record_num(), 8u);
        conf_free_config();
    }
}

TEST_F(RecordTest, FrequencyNamesAndCodes)
{
    struct Case {
        const char *name;
        uint32_t code;
    };
    // Known names map to their codes; "frq_auto" and the unknown "frq_2h" fall back to 9 with a
    // log line, and null gives 1.
    for (const Case &c : {Case{"frq_off", 1}, Case{"frq_once", 2}, Case{"frq_1hz", 9}, Case{"frq_60m", 21},
                          Case{"frq_auto", 9}, Case{"frq_2h", 9}, Case{nullptr, 1}}) {
        EXPECT_EQ(str_to_frq(c.name), c.code) << (c.name ? c.name : "null");
    }
    EXPECT_TRUE(log.contains("dataFrequence( frq_auto ) not valid value"));
    EXPECT_TRUE(log.contains("Wrong paramter"));
    // Every code from 1 to 21 round-trips except 3, because its name "frq_auto" is refused on
    // reading and becomes 9.
    for (uint32_t code = 1; code <= 21; ++code) {
        if (code != 3) {
            EXPECT_EQ(str_to_frq(frq_to_str(code)), code);
        }
    }
    EXPECT_STREQ(frq_to_str(3), "frq_auto");
    // Codes outside 1..21 are written as "frq_1hz", and 22 is logged.
    EXPECT_STREQ(frq_to_str(0), "frq_1hz");
    EXPECT_STREQ(frq_to_str(22), "frq_1hz");
    EXPECT_TRUE(log.contains("frq( 22 ) not vaild value"));
}
