/*
 * Exercises the shared helpers in vt_common: the index list and the fixed-block memory pool, both
 * handing back the last freed item first and both refusing out-of-range or repeated frees. It then
 * runs the MAC, IPv4 and domain text validators through one table of cases and checks that the
 * memory helpers refuse null. Each test builds and frees its own list or pool, so no state is
 * shared between them.
 */
#include <gtest/gtest.h>
#include <thread>
#include <vector>

#include "framework/vt_common.h"

TEST(CommonList, FreedIndexComesBackFirstAndExhaustionFails)
{
    common_list *l = nullptr;
    // A list of 3 hands out the indexes 0, 1 and 2 in order, so a fourth allocation must fail
    // while all three are held.
    ASSERT_EQ(common_list_create(3, &l), 0);
    uint32_t a = 9, b = 9, c = 9, d = 9;
    ASSERT_EQ(common_list_item_alloc(l, &a), 0);
    ASSERT_EQ(common_list_item_alloc(l, &b), 0);
    ASSERT_EQ(common_list_item_alloc(l, &c), 0);
    EXPECT_EQ((std::vector<uint32_t>{a, b, c}), (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_EQ(common_list_item_alloc(l, &d), -1);
    ASSERT_EQ(common_list_item_free(l, 1), 0);
    EXPECT_EQ(common_list_item_free(l, 1), -1); // "item is no used"
    EXPECT_EQ(common_list_item_free(l, 3), -1); // out of range
    // With 0 and 2 still held, the only free index is 1, and the allocation must return it.
    ASSERT_EQ(common_list_item_alloc(l, &d), 0);
    EXPECT_EQ(d, 1u);
    // Free in the middle of the used chain, then LIFO reuse.
    ASSERT_EQ(common_list_item_free(l, 2), 0);
    ASSERT_EQ(common_list_item_free(l, 0), 0);
    // Index 0 was freed after 2, so the next two allocations return 0 and then 2.
    ASSERT_EQ(common_list_item_alloc(l, &d), 0);
    EXPECT_EQ(d, 0u);
    ASSERT_EQ(common_list_item_alloc(l, &d), 0);
    EXPECT_EQ(d, 2u);
    common_list *none = nullptr;
    // A list of zero items is refused, and the output pointer stays null.
    EXPECT_EQ(common_list_create(0, &none), -1);
    EXPECT_EQ(none, nullptr);
    common_list_free(l);
}

TEST(MemPool, LifoReuseRangeChecksAndThreads)
{
    mem_pool *p = nullptr;
    // The pool has four items of 10 bytes each, and the expected stride of 16 spaces its blocks
    // wider than the item size.
    ASSERT_EQ(mem_pool_init(&p, 4, 10), 0);
    EXPECT_EQ(p->stride, 16u);
    void *items[4];
    for (auto &it : items) {
        it = mem_pool_alloc(p);
        ASSERT_NE(it, nullptr);
    }
    // All four blocks are out, so a fifth allocation yields nullptr.
    EXPECT_EQ(mem_pool_alloc(p), nullptr);
    int outside = 0;
    EXPECT_EQ(mem_pool_free(p, &outside), -1);
    EXPECT_EQ(mem_pool_free(p, static_cast<char *>(items[1]) + 1), -1); // not a block start
    EXPECT_EQ(mem_pool_free(p, items[2]), 0);
    EXPECT_EQ(mem_pool_free(p, items[2]), -1); // double free refused, chain intact
    // The one freed block is the one handed back, which leaves the pool empty again.
    EXPECT_EQ(mem_pool_alloc(p), items[2]);
    EXPECT_EQ(mem_pool_alloc(p), nullptr);
    for (void *it : items) {
        ASSERT_EQ(mem_pool_free(p, it), 0);
    }

    // Two threads hammering the pool never get the same block twice.
    auto worker = [p] {
        // Each iteration writes into its block before returning it, and every free must succeed.
        for (int i = 0; i < 20000; ++i) {
            void *a = mem_pool_alloc(p);
            if (a != nullptr) {
                *static_cast<volatile char *>(a) = 1;
                ASSERT_EQ(mem_pool_free(p, a), 0);
            }
        }
    };
    std::thread t1(worker), t2(worker);
    t1.join();
    t2.join();
    // After both threads finish, exactly four blocks must be obtainable again, so none was lost by
    // the concurrent use.
    int n = 0;
    while (mem_pool_alloc(p) != nullptr) {
        ++n;
    }
    EXPECT_EQ(n, 4);
    EXPECT_EQ(mem_pool_destroy(p), 0);
}

// Each row gives the expected result of all three validators for one text, and a dotted quad also
// counts as a domain.
TEST(Validators, TablesOfCases)
{
    struct Case {
        const char *text;
        bool mac, ipv4, domain;
    } cases[] = {
        {"00:1A:2b:3C:4d:5E", true, false, false},
        {"001A:2b:3C:4d:5E:", false, false, false},
        {"00:1A:2b:3C:4d", false, false, false},
        {"00:1A:2b:3C:4d:5G", false, false, false},
        {"192.168.1.1", false, true, true},
        {"192.168.1", false, false, true},
        {"192.168.1.256", false, false, true},
        {"1.2.3.4.5", false, false, true},
        {"1..2.3", false, true, true},
        {"1.2.3.4.", false, false, true},
        {"1.2.3.a", false, false, true},
        {"", false, false, false},
        {"a.com", false, false, true},
        {"a.co", false, false, false},
        {"host_name.com", false, false, false},
        {"ntp-1.example.org", false, false, true},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(is_valid_mac_string_format(c.text), c.mac) << c.text;
        EXPECT_EQ(is_ipv4_text_form_valid(c.text), c.ipv4) << c.text;
        EXPECT_EQ(is_domain_name_text_form_valid(c.text), c.domain) << c.text;
    }
    EXPECT_FALSE(is_valid_mac_string_format(nullptr));
    // The first octet is larger than any 64-bit unsigned value and must still be refused.
    EXPECT_FALSE(is_ipv4_text_form_valid("99999999999999999999.1.1.1"));
    // A single label of 67 characters is accepted, and one of 68 is refused.
    EXPECT_TRUE(is_domain_name_text_form_valid(std::string(67, 'a').c_str()));
    EXPECT_FALSE(is_domain_name_text_form_valid(std::string(68, 'a').c_str()));
}

TEST(MemoryHelpers, RefuseNull)
{
    EXPECT_EQ(common_memory_free(nullptr), -1);
    EXPECT_EQ(common_memory_copy(nullptr, "x", 1), -1);
    EXPECT_EQ(common_memory_set(nullptr, 0, 1), -1);
    // The allocation comes back zeroed, which the test checks at its last byte.
    auto *p = static_cast<unsigned char *>(common_memory_allocate(8));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p[7], 0);
    EXPECT_EQ(common_memory_free(p), 0);
}
