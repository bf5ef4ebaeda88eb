/*
 * Tests how subscriptions are stored in ModuleList.mng.SubPubTable, the in-memory frequency
 * matrix, the data-type, sub-module and frequency name tables, the OEM customer file and the USB
 * access role. ConfDocTest supplies load(), reload(), doc_at(), dump() and the captured log, and
 * an Edit passed to load() changes the document root before loading. SubPubTest resets the
 * frequency matrix after the base setup, so no test sees values left by another. OemTest writes a
 * hardware block and loads it, then attaches the shared data area before each test and detaches it
 * before the base teardown.
 */
#include <cstring>
#include <string>
#include <sys/stat.h>

#include "conf/conf_oem.h"
#include "conf/conf_subpub.h"
#include "conf/conf_usb.h"
#include "framework/vt_share_data.h"
#include "tests/conf/conf_doc_fixture.h"

namespace
{
// Looks up the node in the currently loaded document on each call, so a replaced table is always
// seen.
json_t *sub_table()
{
    return doc_at("ModuleList.mng.SubPubTable");
}

// The lambda keeps its own copy of the text, so the Edit does not depend on the caller's pointer
// outliving this call.
ConfDocTest::Edit with_subs(const char *json)
{
    std::string text = json;
    return [text](json_t *root) {
        json_object_set_new(conf_node_at(root, "ModuleList.mng"), "SubPubTable", json_loads(text.c_str(), 0, nullptr));
    };
}
} // namespace

class SubPubTest : public ConfDocTest
{
  protected:
    void SetUp() override
    {
        ConfDocTest::SetUp();
        conf_reset_sub_frq();
    }
};

// Storing the same module, port and data type again rewrites the element in place. Frequency 9 is
// written as "frq_1hz" and 12 as "frq_10s". The matrix follows the latest value.
TEST_F(SubPubTest, StoringTheSameSubscriptionTwiceKeepsOneElement)
{
    load();
    ASSERT_EQ(conf_set_sub_info(2, 3, 13, 9), 0);
    ASSERT_EQ(conf_set_sub_info(2, 3, 13, 12), 0);
    ASSERT_EQ(conf_set_sub_info(2, 4, 13, 9), 0); // another port is another element
    EXPECT_TRUE(conf_is_dirty());
    EXPECT_EQ(dump(sub_table()), "[{\"Mod\":\"dsm\",\"SubModId\":3,\"DatType\":\"gga\",\"Frequence\":\"frq_10s\"},"
                                 "{\"Mod\":\"dsm\",\"SubModId\":4,\"DatType\":\"gga\",\"Frequence\":\"frq_1hz\"}]");
    EXPECT_EQ(conf_get_sub_frq(3, 13), 12u);
    // Switching off keeps the element.
    ASSERT_EQ(conf_set_sub_info(2, 3, 13, 1), 0);
    uint32_t n = 0;
    // Reports the element count through n. Switching frequency 1 in did not add an element, so n
    // is still 2.
    ASSERT_EQ(conf_set_sub_info_table_size(&n), 0);
    EXPECT_EQ(n, 2u);

    // The stored table is what a restart replays.
    reload();
    // Resetting the matrix after the reload means the value read below for (3, 13) cannot be one
    // left over from before the restart.
    conf_reset_sub_frq();
    uint32_t mod = 0, sub = 0, dat = 0, frq = 0;
    ASSERT_EQ(conf_get_sub_info_buy_index(0, &mod, &sub, &dat, &frq), 0);
    EXPECT_EQ((std::vector<uint32_t>{mod, sub, dat, frq}), (std::vector<uint32_t>{2, 3, 13, 1}));
    EXPECT_EQ(conf_get_sub_frq(3, 13), 1u);
}

TEST_F(SubPubTest, NamesMatchWithoutCase)
{
    // The elements are, in order: capitalised names, one missing Frequence, one with a string
    // SubModId, unknown names, and a non-object.
    load(with_subs(R"([{"Mod":"DSM","SubModId":5,"DatType":"GGA","Frequence":"FRQ_5HZ"},
                      {"Mod":"dsm","SubModId":5,"DatType":"gga"},
                      {"Mod":"dsm","SubModId":"5","DatType":"rmc","Frequence":"frq_1hz"},
                      {"Mod":"Gnss","SubModId":1,"DatType":"Whatever","Frequence":"frq_fast"},
                      7])"));
    uint32_t frq = 0;
    // Module 2 is "dsm", and "FRQ_5HZ" reads as code 7 regardless of case.
    ASSERT_EQ(conf_get_sub_info(2, 5, 13, &frq), 0);
    EXPECT_EQ(frq, 7u);
    EXPECT_EQ(conf_get_sub_frq(5, 13), 7u);

    // An update finds the capitalised element too.
    ASSERT_EQ(conf_set_sub_info(2, 5, 13, 6), 0);
    // Frequency 6 rewrites element 0 as "frq_10hz" and adds nothing.
    EXPECT_STREQ(json_string_value(json_object_get(json_array_get(sub_table(), 0), "Frequence")), "frq_10hz");
    EXPECT_EQ(json_array_size(sub_table()), 5u);

    // Elements missing or mistyping a key never match.
    EXPECT_EQ(conf_get_sub_info(2, 5, 28, &frq), -1);
    ASSERT_EQ(conf_set_sub_info(2, 5, 28, 9), 0);
    EXPECT_EQ(json_array_size(sub_table()), 6u);

    // Unknown names read as the codes callers treat as invalid.
    uint32_t mod = 0, sub = 0, dat = 0;
    ASSERT_EQ(conf_get_sub_info_buy_index(3, &mod, &sub, &dat, &frq), 0);
    // "Gnss" reads as 1, "Whatever" as 66 and "frq_fast" as 22, the same codes that unknown names
    // produce in the name tables.
    EXPECT_EQ((std::vector<uint32_t>{mod, sub, dat, frq}), (std::vector<uint32_t>{1, 1, 66, 22}));
    EXPECT_EQ(conf_get_sub_info_buy_index(1, &mod, &sub, &dat, &frq), -1); // no Frequence
    EXPECT_EQ(conf_get_sub_info_buy_index(4, &mod, &sub, &dat, &frq), -1); // not an object
    EXPECT_EQ(conf_get_sub_info_buy_index(6, &mod, &sub, &dat, &frq), -1); // past the end
}

TEST_F(SubPubTest, RefusedRequestsChangeNothing)
{
    load(with_subs(R"([{"Mod":"dsm","SubModId":1,"DatType":"gga","Frequence":"frq_1hz"}])"));
    // A matrix entry is set first, so the check below can show the refused calls leave the matrix
    // alone as well as the table.
    conf_set_sub_frq(1, 28, 4);
    std::string before = dump(sub_table());
    struct Case {
        uint32_t mod, sub, dat, frq;
    };
    // Refused in turn: frequencies 22, 0 and 99, module 7, data types 47 and 66, and module
    // 0xFFFFFFFF.
    for (const Case &c : {Case{2, 1, 13, 22}, Case{2, 1, 13, 0}, Case{2, 1, 13, 99}, Case{7, 1, 13, 9},
                          Case{2, 1, 47, 9}, Case{2, 1, 66, 9}, Case{0xFFFFFFFF, 1, 13, 9}}) {
        EXPECT_EQ(conf_set_sub_info(c.mod, c.sub, c.dat, c.frq), -1) << c.mod << " " << c.dat << " " << c.frq;
    }
    uint32_t frq = 55;
    EXPECT_EQ(conf_get_sub_info(2, 1, 28, &frq), -1); // not stored
    EXPECT_EQ(frq, 55u);
    EXPECT_EQ(conf_get_sub_frq(1, 28), 4u);
    EXPECT_EQ(dump(sub_table()), before);
    // None of the refused calls marks the document dirty.
    EXPECT_FALSE(conf_is_dirty());

    json_object_del(doc_at("ModuleList.mng"), "SubPubTable");
    EXPECT_EQ(conf_set_sub_info(2, 1, 13, 9), -1);
    // The log text is matched exactly as written, including its double space.
    EXPECT_TRUE(log.contains("Can't find SubPubTable node in  mng node !!!"));
    conf_free_config();
    // The document is reloaded with the whole mng node removed. The size query then fails and logs
    // the missing node.
    load([](json_t *root) { json_object_del(conf_node_at(root, "ModuleList"), "mng"); });
    uint32_t n = 0;
    EXPECT_EQ(conf_set_sub_info_table_size(&n), -1);
    EXPECT_TRUE(log.contains("Can't find mng node in configuration file!!!"));
}

TEST_F(SubPubTest, MatrixOutsideItsRangeReadsOff)
{
    load();
    struct Case {
        uint32_t sub, dat;
    };
    for (const Case &c : {Case{37, 13}, Case{0, 13}, Case{1, 0}, Case{1, 66}, Case{0xFFFFFFFF, 1}}) {
        // Port 0 or above 36, and data type 0 or above 65, fall outside the matrix. Writes there
        // fail and reads give 1.
        EXPECT_EQ(conf_set_sub_frq(c.sub, c.dat, 9), -1);
        EXPECT_EQ(conf_get_sub_frq(c.sub, c.dat), 1u);
    }
    // The top corner (36, 65) is inside the matrix and reads 0 until it is set.
    EXPECT_EQ(conf_get_sub_frq(36, 65), 0u); // unset
    ASSERT_EQ(conf_set_sub_frq(36, 65, 21), 0);
    EXPECT_EQ(conf_get_sub_frq(36, 65), 21u);
    // A subscription of a sub-module outside the matrix is stored in the table only.
    ASSERT_EQ(conf_set_sub_info(1, 40, 13, 9), 0);
    EXPECT_EQ(conf_get_sub_frq(40, 13), 1u);
}

TEST_F(SubPubTest, NameTables)
{
    for (uint32_t code = 0; code <= 70; ++code) {
        const char *name = conf_dat_type_name(code);
        // Named data-type codes are 1 to 46, 50 to 55 and 61 to 64, and each name reads back as
        // its code.
        bool named = (code >= 1 && code <= 46) || (code >= 50 && code <= 55) || (code >= 61 && code <= 64);
        ASSERT_EQ(name != nullptr, named) << code;
        if (named) {
            EXPECT_EQ(conf_dat_type_code(name), code);
        }
    }
    // "RTCMV3.2" also reads as code 7.
    EXPECT_EQ(conf_dat_type_code("RTCMV3.2"), 7u);
    EXPECT_EQ(conf_dat_type_code(nullptr), 66u);
    EXPECT_EQ(conf_sub_mod_code("CGI"), 6u);
    // An unknown sub-module reads as 7, and 7 has no name. Likewise an empty frequency reads as
    // 22, which is unnamed, as is 0.
    EXPECT_EQ(conf_sub_mod_code("mngx"), 7u);
    EXPECT_EQ(conf_sub_mod_name(7), nullptr);
    EXPECT_EQ(conf_frq_code("Frq_Once"), 2u);
    EXPECT_EQ(conf_frq_code("frq_auto"), 3u);
    EXPECT_EQ(conf_frq_code(""), 22u);
    EXPECT_EQ(conf_frq_name(22), nullptr);
    EXPECT_EQ(conf_frq_name(0), nullptr);
    EXPECT_STREQ(conf_frq_name(21), "frq_60m");
}

class OemTest : public ConfDocTest
{
  protected:
    void SetUp() override
    {
        ConfDocTest::SetUp();
        // The hardware block must load (hw_desc_load returns 1) and the shared data area must
        // attach before any OEM call. TearDown detaches it before the base teardown.
        sb.write_file("/update/hw/sys", hw_block(2, 3));
        ASSERT_EQ(hw_desc_load(), 1);
        ASSERT_EQ(share_data_area_init(), 0);
    }
    void TearDown() override
    {
        share_data_area_detach();
        ConfDocTest::TearDown();
    }
    struct info {
        char m[100], t[100], p[100], r[100];
    };
    // All four buffers are 100 bytes, so the size of m serves for each.
    int get(info *i) { return conf_get_oem_customer_info(i->m, i->t, i->p, i->r, sizeof(i->m)); }
};

TEST_F(OemTest, StoredInTheOemFile)
{
    ASSERT_EQ(conf_set_oem_customer_info("Tessaro Geodetic", "TG-200", "velta", "Field Rover 9"), 0);
    // Each field is written as one "Key:value" line, in this fixed order.
    EXPECT_EQ(sb.read_file(CONF_OEM_FILE), "Antenna_Manufacturer:Tessaro Geodetic\nAntenna_Type:TG-200\n"
                                           "Radio_Protocol:velta\nRec_Type:Field Rover 9\n");
    info i;
    ASSERT_EQ(get(&i), 0);
    EXPECT_STREQ(i.m, "Tessaro Geodetic");
    EXPECT_STREQ(i.t, "TG-200");
    EXPECT_STREQ(i.p, "velta");
    EXPECT_STREQ(i.r, "Field Rover 9");
}

TEST_F(OemTest, ReadsKnownKeysOfAnyFile)
{
    // The file has a CRLF line, an unknown key, a 150-character value, a value containing a colon,
    // and an empty value with no final newline.
    sb.write_file(CONF_OEM_FILE, "Rec_Type:R1\r\nUnknown:x\nAntenna_Type:" + std::string(150, 'T') +
                                     "\nRadio_Protocol:Antenna_Type:p\nAntenna_Manufacturer:");
    info i;
    // Every buffer is filled with 'z' first, to show each field is terminated even when nothing is
    // read.
    std::memset(&i, 'z', sizeof(i));
    ASSERT_EQ(get(&i), 0);
    EXPECT_STREQ(i.r, "R1");
    // Truncation counts the key prefix: 99 - 13 = 86 'T's survive.
    EXPECT_EQ(std::string(i.t), std::string(99 - std::strlen("Antenna_Type:"), 'T'));
    // Only the first colon splits a line, so the rest is kept as the value.
    EXPECT_STREQ(i.p, "Antenna_Type:p");
    EXPECT_STREQ(i.m, "");

    char small[4][4];
    // With 4-byte buffers, at most 3 characters plus the terminator are kept, which gives "TTT".
    ASSERT_EQ(conf_get_oem_customer_info(small[0], small[1], small[2], small[3], 4), 0);
    EXPECT_STREQ(small[3], "R1");
    EXPECT_STREQ(small[1], "TTT");

    std::remove(sb.path(CONF_OEM_FILE).c_str());
    // A missing file returns -1, logs it and clears the outputs.
    EXPECT_EQ(get(&i), -1);
    EXPECT_TRUE(log.contains("++ oem.cfg not exist..."));
    EXPECT_STREQ(i.r, "");
}

TEST_F(OemTest, RefusedTextsAndUnwritableFileChangeNothing)
{
    ASSERT_EQ(conf_set_oem_customer_info("A", "B", "C", "D"), 0);
    const std::string before = sb.read_file(CONF_OEM_FILE);
    // A line break would add a key of its own choosing.
    EXPECT_EQ(conf_set_oem_customer_info("A\nRec_Type:X", "B", "C", "E"), -1);
    EXPECT_EQ(conf_set_oem_customer_info("A", "B", "C", "E\r"), -1);
    // A null text is refused in the same way as a line break or carriage return.
    EXPECT_EQ(conf_set_oem_customer_info("A", nullptr, "C", "E"), -1);

    // A directory at the ".tmp" path makes the write fail, and the existing file keeps its
    // content.
    ASSERT_EQ(mkdir(sb.path(std::string(CONF_OEM_FILE) + ".tmp").c_str(), 0755), 0);
    EXPECT_EQ(conf_set_oem_customer_info("A", "B", "C", "E"), -1);
    EXPECT_TRUE(log.contains("++ open oem config file failed -- errno["));
    EXPECT_EQ(sb.read_file(CONF_OEM_FILE), before);
}

TEST_F(SubPubTest, UsbRole)
{
    load([](json_t *root) { json_object_del(conf_node_at(root, "ModuleList.mng"), "AccessType"); });
    uint32_t type = 0;
    // A missing AccessType reads as 1. The key is then written as "usb_net" and the document is
    // marked dirty.
    ASSERT_EQ(conf_get_usb_storage_access(&type), 0);
    EXPECT_EQ(type, 1u);
    EXPECT_STREQ(json_string_value(doc_at("ModuleList.mng.AccessType")), "usb_net");
    EXPECT_TRUE(conf_is_dirty());

    ASSERT_EQ(conf_set_usb_storage_access(2), 0);
    ASSERT_EQ(conf_get_usb_storage_access(&type), 0);
    EXPECT_EQ(type, 2u);
    EXPECT_STREQ(json_string_value(doc_at("ModuleList.mng.AccessType")), "storage");

    // Flushing clears the dirty mark, so the check below shows the refused values mark nothing.
    conf_flush_if_dirty();
    for (uint32_t bad : {0u, 3u, 0xFFFFFFFFu}) {
        EXPECT_EQ(conf_set_usb_storage_access(bad), -1);
    }
    EXPECT_TRUE(log.contains("val(0) not valid "));
    EXPECT_STREQ(json_string_value(doc_at("ModuleList.mng.AccessType")), "storage");
    EXPECT_FALSE(conf_is_dirty());

    // The setter creates the key too.
    json_object_del(doc_at("ModuleList.mng"), "AccessType");
    ASSERT_EQ(conf_set_usb_storage_access(2), 0);
    EXPECT_STREQ(json_string_value(doc_at("ModuleList.mng.AccessType")), "storage");

    json_object_set_new(doc_at("ModuleList.mng"), "AccessType", json_string("bluetooth"));
    // A stored name outside the table makes the read fail.
    EXPECT_EQ(conf_get_usb_storage_access(&type), -1);
}
