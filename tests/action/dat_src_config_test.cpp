// The data source manager on the configuration store: stored subscriptions and
// record streams decide the dual-rate board, and unregistering by frequency
// switches the stored subscriptions off.
#include "tests/action/dat_fixture.h"

#include "conf/conf_record.h"
#include "conf/conf_subpub.h"

namespace
{
class StoredConfig : public DatTest
{
  protected:
    // Passing null makes the manager use the configuration store's own functions, so the stored
    // tables below decide its choices.
    void SetUp() override
    {
        DatTest::SetUp();
        dat_src_config_set(nullptr); // the store's own functions
    }
    // Stored subscriptions {mod, port, data type, frequency} and the record
    // stream data frequencies by stream index 0..7.
    void load(const std::vector<std::tuple<const char *, int, const char *, const char *>> &subs,
              const std::map<size_t, const char *> &records = {})
    {
        // Writes the subscription table and any record stream frequencies into the loaded
        // configuration, then requires the store to initialise from it.
        load_config([&](json_t *root) {
            json_t *table = json_array();
            for (const auto &[mod, port, dat, frq] : subs) {
                json_array_append_new(table, json_pack("{s:s,s:i,s:s,s:s}", "Mod", mod, "SubModId", port, "DatType",
                                                       dat, "Frequence", frq));
            }
            json_object_set_new(module_node(root, "mng"), "SubPubTable", table);
            json_t *streams = json_object_get(module_node(root, "file"), "RecordStreamList");
            for (const auto &[i, frq] : records) {
                json_object_set_new(json_array_get(streams, i), "dataFrequence", json_string(frq));
            }
        });
        ASSERT_EQ(mng_config_file_init(), 0);
    }
};

TEST_F(StoredConfig, StoredRawRatesChooseTheDualRateBoardsRate)
{
    struct Row {
        const char *name;
        std::vector<std::tuple<const char *, int, const char *, const char *>> subs;
        std::map<size_t, const char *> records;
        uint32_t rate;
        const char *line;
    };
    // Module and data names are matched regardless of case. Port 17 is ignored. When a stored port
    // and a record stream are equally fast, the record stream is reported, logged with module id 4
    // and a port number one above its stream index.
    const Row rows[] = {
        {"nothing fast",
         {{"dsm", 3, "raw", "frq_1hz"}, {"dsm", 4, "gga", "frq_5hz"}},
         {},
         DAT_FRQ_1HZ,
         "CONVERT maxfrq[ 9 ] modid[ 0 ] submodid[ 0 ]"},
        {"a port at 5 Hz",
         {{"DSM", 3, "RAW", "frq_5hz"}},
         {},
         DAT_FRQ_10HZ,
         "CONVERT maxfrq[ 7 ] modid[ 2 ] submodid[ 3 ]"},
        {"port 17 does not count", {{"dsm", 17, "raw", "frq_10hz"}}, {}, DAT_FRQ_1HZ, "CONVERT maxfrq[ 9 ]"},
        {"a record stream at 2 Hz",
         {{"dsm", 1, "raw", "frq_5hz"}},
         {{1, "frq_2hz"}},
         DAT_FRQ_10HZ,
         "CONVERT maxfrq[ 7 ] modid[ 2 ] submodid[ 1 ]"},
        {"record stream first among equals",
         {{"dsm", 1, "raw", "frq_2hz"}},
         {{4, "frq_2hz"}},
         DAT_FRQ_10HZ,
         "CONVERT maxfrq[ 8 ] modid[ 4 ] submodid[ 5 ]"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        load(r.subs, r.records);
        // The log is cleared so that each row's line can only come from its own start-up.
        log.lines().clear();
        start(1, SET_UB380);
        EXPECT_EQ(dat_frq_source(DAT_ID_RAW), r.rate);
        EXPECT_TRUE(log.contains(r.line)) << r.line;
    }
}

TEST_F(StoredConfig, UnregisterByFrequencyStoresOffForTheMatchingPorts)
{
    // Port 3 is stored but never registered.
    load({{"dsm", 1, "gga", "frq_1hz"}, {"dsm", 2, "gga", "frq_5hz"}, {"dsm", 3, "gga", "frq_1hz"}});
    ASSERT_EQ(reg(DAT_ID_GGA, 2, 1, DAT_FRQ_1HZ), 0);
    ASSERT_EQ(reg(DAT_ID_GGA, 2, 2, DAT_FRQ_5HZ), 0);
    // Every stored gga port of module 2 at 1 Hz is set to off, registered or not. Port 2 at 5 Hz
    // keeps its rate, and the store is marked dirty.
    ASSERT_EQ(unreg_dat_with_frq_requester(DAT_ID_GGA, 2, DAT_FRQ_1HZ), 0);
    const std::pair<uint32_t, uint32_t> want[] = {{1, DAT_FRQ_OFF}, {2, DAT_FRQ_5HZ}, {3, DAT_FRQ_OFF}};
    for (const auto &[port, frq] : want) {
        uint32_t got = 0;
        ASSERT_EQ(conf_get_sub_info(2, port, DAT_ID_GGA, &got), 0);
        EXPECT_EQ(got, frq) << "port " << port;
    }
    EXPECT_EQ(conf_is_dirty(), 1);
}
} // namespace
