/*
 * Tests that publishing receiver info to the shared data area uses the OEM receiver type when one
 * is given and otherwise a name chosen by the hardware platform. Each test writes a hardware file
 * into the sandbox, loads it with hw_desc_load, calls the manager, then reads rec_type from the
 * shared area. SetUp must activate the sandbox and initialise the shared area before any test
 * step.
 */
#include <cstring>
#include <gtest/gtest.h>
#include <string>

#include "action/mng_receiver_info.h"
#include "framework/vt_share_data.h"
#include "sys/sys_hw_desc.h"
#include "sys/sys_hw_file.h"
#include "tests/support/sandbox.h"

namespace
{
std::string hw_file(const char *product)
{
    std::string b(HW_FILE_SIZE, '\0');
    b.replace(HW_FILE_CODE_OFF, 13, std::string("10") + product + "000000000");
    return b;
}
} // namespace

class ReceiverInfoTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        sb.activate();
        ASSERT_EQ(share_data_area_init(), 0);
    }
    void TearDown() override { share_data_area_detach(); }
    Sandbox sb;
};

TEST_F(ReceiverInfoTest, OemTypeWinsOverThePlatformDefault)
{
    sb.write_file("/update/hw/sys", hw_file("02"));
    ASSERT_EQ(hw_desc_load(), 1);
    ASSERT_EQ(mng_publish_receiver_info("Field Rover"), 0);
    EXPECT_STREQ(get_receiver_info_share_data_area()->rec_type, "Field Rover");
    EXPECT_STREQ(get_receiver_info_share_data_area()->version, "1.5.41");
}

// Storing the OEM texts publishes the identity they imply; refused texts publish nothing.
TEST_F(ReceiverInfoTest, StoringOemTextsPublishesTheReceiverType)
{
    sb.write_file("/update/hw/sys", hw_file("02"));
    ASSERT_EQ(hw_desc_load(), 1);
    ASSERT_EQ(mng_store_oem_customer_info("Tessaro Geodetic", "TG-200", "velta", "Field Rover 9"), 0);
    EXPECT_STREQ(get_receiver_info_share_data_area()->rec_type, "Field Rover 9");
    // A line break in the receiver type is refused with -1 and leaves the published type as it
    // was.
    EXPECT_EQ(mng_store_oem_customer_info("A", "B", "C", "Rover\nRec_Type:X"), -1);
    EXPECT_STREQ(get_receiver_info_share_data_area()->rec_type, "Field Rover 9");
    // Without a receiver type the platform's own name is published.
    ASSERT_EQ(mng_store_oem_customer_info("", "", "", ""), 0);
    EXPECT_STREQ(get_receiver_info_share_data_area()->rec_type, hw_default_receiver_name(2));
}

TEST_F(ReceiverInfoTest, DefaultNameFollowsThePlatform)
{
    // Each platform has its own neutral name; an unknown platform has one too.
    std::string seen[6];
    for (uint32_t p = 0; p <= 5; ++p) {
        if (p == 0) {
            // A missing hardware file loads as 0 and leaves platform 0.
            EXPECT_EQ(hw_desc_load("/update/hw/missing"), 0);
        } else {
            sb.write_file("/update/hw/sys", hw_file(("0" + std::to_string(p)).c_str()));
            ASSERT_EQ(hw_desc_load(), 1);
        }
        ASSERT_EQ(hw_desc_get_platform(), p);
        // Both a null and an empty OEM text must fall back to the default name.
        for (const char *oem : {static_cast<const char *>(nullptr), ""}) {
            ASSERT_EQ(mng_publish_receiver_info(oem), 0);
            EXPECT_STREQ(get_receiver_info_share_data_area()->rec_type, hw_default_receiver_name(p));
        }
        seen[p] = get_receiver_info_share_data_area()->rec_type;
        EXPECT_FALSE(seen[p].empty());
        // Each platform's name must differ from every earlier one, so names are distinct across 0
        // to 5.
        for (uint32_t q = 0; q < p; ++q) {
            EXPECT_NE(seen[p], seen[q]);
        }
    }
    // Platform 6, outside the known range, gets the same name as platform 0.
    EXPECT_STREQ(hw_default_receiver_name(6), hw_default_receiver_name(0));
}
