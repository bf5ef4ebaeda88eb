// Fixture of the data distribution tests: the manager's framework on the real
// rings of a sandbox root with the six module rings attached in this process,
// a chosen GNSS board, stored subscriptions and record frequencies held in
// memory, and helpers to publish samples and read what the modules got.
#pragma once
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <sys/shm.h>
#include <tuple>
#include <vector>

#include "action/base_position_avg.h"
#include "action/dat_dispatch.h"
#include "action/dat_frq_table.h"
#include "action/dat_src_config.h"
#include "action/mng_action__dat_sub_pub.h"
#include "action/vtppp_range.h"
#include "conf/conf_file.h"
#include "framework/vt_clock.h"
#include "framework/vt_eps.h"
#include "framework/vt_module.h"
#include "framework/vt_module_ids.h"
#include "framework/vt_parser.h"
#include "sys/sys_hw_desc.h"
#include "sys/sys_hw_file.h"
#include "tests/conf/conf_fixture.h"
#include "tests/framework/framework_fixture.h"

// Stored record-stream frequencies and device-port subscriptions.
struct FakeStore {
    std::map<uint32_t, uint32_t> record;                              // stream -> frq
    std::map<std::tuple<uint32_t, uint32_t, uint32_t>, uint32_t> sub; // (mod, port, dat id) -> frq

    static FakeStore &get()
    {
        static FakeStore s;
        return s;
    }
    static int record_frq(uint32_t stream, uint32_t *frq)
    {
        auto it = get().record.find(stream);
        if (it == get().record.end()) {
            return -1;
        }
        *frq = it->second;
        return 0;
    }
    static int sub_frq(uint32_t mod, uint32_t port, uint32_t dat, uint32_t *frq)
    {
        auto it = get().sub.find({mod, port, dat});
        if (it == get().sub.end()) {
            return -1;
        }
        *frq = it->second;
        return 0;
    }
    static int set_sub_frq(uint32_t mod, uint32_t port, uint32_t dat, uint32_t frq)
    {
        get().sub[{mod, port, dat}] = frq;
        return 0;
    }
};
inline const dat_src_config_ops kFakeStoreOps = {FakeStore::record_frq, FakeStore::sub_frq, FakeStore::set_sub_frq};

// A packet a module received.
struct Pkt {
    uint32_t type = 0, act = 0, cmd = 0, len = 0;
    std::vector<uint8_t> data;
    uint32_t word(size_t i) const
    {
        uint32_t v = 0;
        if (4 * i + 4 <= data.size()) {
            std::memcpy(&v, data.data() + 4 * i, 4);
        }
        return v;
    }
    // Minor ids whose due flag is set among the first `n` words.
    std::vector<uint32_t> flags(uint32_t n) const
    {
        std::vector<uint32_t> out;
        for (uint32_t i = 0; i < n; ++i) {
            if (word(i) != 0) {
                out.push_back(i);
            }
        }
        return out;
    }
};

inline dat_sample make_sample(uint32_t dat_id, uint32_t seq, const std::string &body = "")
{
    dat_sample s{};
    s.dat_id = dat_id;
    s.seq = seq;
    std::memcpy(s.body, body.data(), std::min<size_t>(body.size(), sizeof(s.body)));
    return s;
}

inline dat_sample make_blh(double lat, double lon, double h, uint32_t status, uint32_t seq = 0)
{
    dat_sample s = make_sample(DAT_ID_BLH, seq);
    std::memcpy(s.body + DAT_BLH_LAT_OFF, &lat, 8);
    std::memcpy(s.body + DAT_BLH_LON_OFF, &lon, 8);
    std::memcpy(s.body + DAT_BLH_HEIGHT_OFF, &h, 8);
    std::memcpy(s.body + DAT_BLH_STATUS_OFF, &status, 4);
    return s;
}

// A sample whose body is a length word and the text.
inline dat_sample make_text_sample(uint32_t dat_id, uint32_t seq, const std::string &text)
{
    dat_sample s = make_sample(dat_id, seq);
    auto len = static_cast<uint32_t>(text.size());
    std::memcpy(s.body, &len, 4);
    std::memcpy(s.body + 4, text.data(), text.size());
    return s;
}

// Board-set codes of the hardware description used by the tests.
enum : uint32_t {
    SET_UB380 = 11,      // board type 1
    SET_BD970 = 8,       // board type 4
    SET_UB370 = 9,       // board type 0
    SET_BD930 = 2,       // board type 2
    SET_OEM628 = 5,      // board type 8
    SET_VT370 = 15,      // board type 10
    SET_P307 = 13,       // board type 14
    SET_TWO_BOARDS = 16, // UB380 and BD970
};

class DatTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        sb.activate();
        vt_clock_manual_install({1000000, 0});
        ASSERT_EQ(module_init(0, 456, 167, 392), 0);
        for (uint32_t m = 1; m <= 6; ++m) {
            ASSERT_EQ(vt_eps_init(m, &peer[m]), 0);
        }
        ASSERT_EQ(dat_src_register_tables(), 0);
        FakeStore::get() = {};
        dat_src_config_set(&kFakeStoreOps);
        vtppp_reset();
        auto_base_position_start(0);
        start(2, SET_UB370); // a board with the initial frequency table
        drain_all();
    }
    void TearDown() override
    {
        dat_src_manger_reset();
        dat_src_config_set(nullptr);
        conf_free_config();
        conf_set_config_path(nullptr);
        hw_desc_load("/no/hardware/file");
        for (uint32_t m = 1; m <= 6; ++m) {
            shmdt(peer[m].to_mng);
            shmdt(peer[m].to_mod);
        }
        vt_eps_detach_all();
        vt_log_detach_ring();
        vt_cmd_parser_reset();
        vt_clock_set_source(nullptr);
    }

    // Starts the data source manager afresh on a board of `platform` with board set `set`.
    void start(uint32_t platform, uint32_t set)
    {
        dat_src_manger_reset();
        std::string block(HW_FILE_SIZE, '\0');
        char code[HW_FILE_CODE_LEN + 1];
        snprintf(code, sizeof(code), "100%u%02u9900000", platform, set);
        block.replace(HW_FILE_SERIAL_OFF, HW_FILE_SERIAL_LEN, "SN00001");
        block.replace(HW_FILE_CODE_OFF, HW_FILE_CODE_LEN, code);
        sb.write_file("/update/hw/sys", block);
        ASSERT_EQ(hw_desc_load(), 1);
        ASSERT_EQ(dat_src_manger_init(), 0);
    }

    // Loads the factory configuration with `edit` applied to its document.
    void load_config(const std::function<void(json_t *root)> &edit)
    {
        conf_free_config();
        json_t *root = json_loads(factory_text().c_str(), 0, nullptr);
        ASSERT_NE(root, nullptr);
        edit(root);
        char *text = json_dumps(root, CONF_DUMP_FLAGS);
        sb.write_file(CONF_DEFAULT_CONFIG_PATH, text);
        free(text);
        json_decref(root);
        ASSERT_EQ(init_config(), 0);
    }
    static json_t *module_node(json_t *root, const char *mod)
    {
        return json_object_get(json_object_get(root, "ModuleList"), mod);
    }

    std::vector<Pkt> drain(uint32_t m)
    {
        std::vector<Pkt> out;
        const uint8_t *slot = nullptr;
        while (vt_ring_recv(peer[m].to_mod, &slot) == 0) {
            const auto *p = reinterpret_cast<const vt_cmd_pkg *>(slot);
            Pkt k{p->cmd_type, p->act_id, p->cmd_id, p->cmd_len, {}};
            k.data.assign(p->cmd_dat, p->cmd_dat + std::min<uint32_t>(p->cmd_len, VT_CMD_DAT_MAX));
            out.push_back(std::move(k));
            vt_ring_release(peer[m].to_mod);
        }
        return out;
    }
    void drain_all()
    {
        for (uint32_t m = 1; m <= 6; ++m) {
            drain(m);
        }
    }
    // Packets of one command id among what module m received.
    std::vector<Pkt> drain_cmd(uint32_t m, uint32_t cmd)
    {
        std::vector<Pkt> out;
        for (Pkt &p : drain(m)) {
            if (p.cmd == cmd) {
                out.push_back(std::move(p));
            }
        }
        return out;
    }

    // The gnss subscription commands sent since the last drain, as {data id, frq}.
    std::vector<std::pair<uint32_t, uint32_t>> gnss_subs()
    {
        std::vector<std::pair<uint32_t, uint32_t>> out;
        for (const Pkt &p : drain_cmd(1, MNG_TO_GNSS_CMD_ID__SUB_DAT)) {
            out.emplace_back(p.word(0), p.word(1));
        }
        return out;
    }

    int reg(uint32_t dat, uint32_t major, uint32_t minor, uint32_t frq, uint32_t param = 0)
    {
        return reg_dat_requester(dat, major, minor, stDatConfig{frq, param});
    }
    DAT_REQ_STRUCT *req(uint32_t dat, uint32_t major, uint32_t minor)
    {
        return find_requester(dat_src_get(dat), major, minor);
    }
    // (major, minor) of a source's list in order.
    std::vector<std::pair<uint32_t, uint32_t>> list_of(uint32_t dat)
    {
        std::vector<std::pair<uint32_t, uint32_t>> out;
        for (DAT_REQ_STRUCT *r = dat_src_first(dat_src_get(dat)); r != nullptr; r = dat_src_next(r)) {
            out.emplace_back(r->m_major_id, r->m_minor_id);
        }
        return out;
    }

    // Publishes through the gnss ring on the publish action and runs the main loop.
    void publish_via_ring(const dat_sample &s, uint32_t len = DAT_SAMPLE_SIZE)
    {
        vt_cmd_pkg p{};
        p.cmd_type = VT_CMD_TYPE_ANSWER;
        p.act_id = dat_src_publish_action_id();
        p.cmd_id = 1;
        p.cmd_len = len;
        std::memcpy(p.cmd_dat, &s, std::min<uint32_t>(len, sizeof(s)));
        ASSERT_EQ(vt_ring_send(peer[1].to_mng, &p), 0);
        while (module_run_pass() == 0) {
        }
    }

    Sandbox sb;
    LogCapture log;
    vt_eps peer[7] = {};
};
