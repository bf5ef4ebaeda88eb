// The data-stream module: its network links move from connecting to
// connected after the scenario's delay and show it in the shared data area;
// once a link is connected it publishes the caster's corrections (rtk) on
// the publish action; it counts what the manager dispatches to each port and
// reports its data state (255) every second.
#include <cstring>
#include <sstream>

#include "action/dat_src_types.h"
#include "action/init_payloads.h"
#include "conf/conf_subpub.h"
#include "framework/vt_share_data.h"
#include "tools/sim/sim.h"

namespace
{
using Clock = SimModule::Clock;

// Link indexes 6 to 9 map to links_[0..3] and to status words 0 to 3 of the shared netlink block;
// e.g. link 8 is links_[2].
enum : uint32_t {
    DSM_LINK_OPEN = 73,
    DSM_LINK_CLOSE = 74,
    DSM_REPORT_STATUS = 255,
    LINK_FIRST = 6, // link index of link 0
    LINK_COUNT = 4, // links 0..3 have a status word in the shared data area
    LINK_CLOSED = 0,
    LINK_CONNECTING = 1,
    LINK_CONNECTED = 2,
};

const char *link_state_name(uint32_t s)
{
    switch (s) {
    case LINK_CLOSED:
        return "closed";
    case LINK_CONNECTING:
        return "connecting";
    case LINK_CONNECTED:
        return "connected";
    default:
        return "?";
    }
}

class Dsm : public SimModule
{
  public:
    using SimModule::SimModule;

    void on_packet(const PeerPacket &p) override;

    // A connecting link turns connected once its due time passes, and its first rtk sample goes
    // out in the same tick since next_rtk becomes now. Each connected link then publishes once a
    // second on the one action, so two connected links send two samples a second with consecutive
    // sequences.
    void tick(Clock::time_point now) override
    {
        for (uint32_t i = 0; i < LINK_COUNT; ++i) {
            Link &l = links_[i];
            if (l.state == LINK_CONNECTING && now >= l.due) {
                set_link(i, LINK_CONNECTED);
                l.next_rtk = now;
            }
            if (l.state == LINK_CONNECTED && rtk_act_ != VT_ACT_ID_NONE && now >= l.next_rtk) {
                l.next_rtk = now + std::chrono::seconds(1);
                publish_rtk();
            }
        }
        // next_report_ starts at construction, so the first report goes out on the first tick; it
        // carries 1 if any dispatch came since the previous report, then the flag is cleared.
        if (now >= next_report_) {
            next_report_ = now + std::chrono::seconds(1);
            uint32_t state = data_seen_ ? 1 : 0;
            data_seen_ = false;
            send(VT_CMD_TYPE_ASK, VT_ACT_ID_NONE, DSM_REPORT_STATUS, Payload().u32(state));
        }
    }

    std::string summary() override { return engine_.window_summary(id(), "dsm: port"); }

    std::string state() override
    {
        std::ostringstream s;
        for (uint32_t i = 0; i < LINK_COUNT; ++i) {
            s << "link" << (i + LINK_FIRST) << "=" << links_[i].state << " ";
        }
        s << "opens=" << opens_ << " rtk=" << rtk_seq_;
        return s.str();
    }

    SimReply link_open(const PeerPacket &p)
    {
        init_netlink_open o{};
        // A short payload leaves the rest zeroed, a long one is cut at the struct size; the forced
        // terminator keeps domain a C string.
        std::memcpy(&o, p.data.data(), std::min(p.data.size(), sizeof(o)));
        o.domain[sizeof(o.domain) - 1] = '\0';
        if (o.link_index < LINK_FIRST || o.link_index >= LINK_FIRST + LINK_COUNT) {
            return payload_result(1); // links without a status word (cloud, servers) just open
        }
        ++opens_;
        const uint32_t i = o.link_index - LINK_FIRST;
        note("link " + std::to_string(o.link_index) + " opening to " + o.domain + ":" + std::to_string(o.port));
        // Opening a link that is connecting or connected restarts the wait; e.g. link_after_s 2.5
        // puts due 2500 ms from now.
        links_[i].due = Clock::now() + std::chrono::milliseconds(static_cast<int64_t>(scenario().link_after_s * 1000));
        set_link(i, LINK_CONNECTING);
        return payload_result(1);
    }

    // An index outside 6 to 9 changes nothing but is still answered with result 1. The rtk action
    // is kept, so a reopened link resumes samples.
    SimReply link_close(const PeerPacket &p)
    {
        const uint32_t index = p.word(0);
        if (index >= LINK_FIRST && index < LINK_FIRST + LINK_COUNT) {
            set_link(index - LINK_FIRST, LINK_CLOSED);
        }
        return payload_result(1);
    }

    // Only an rtk subscription with an action id is kept, the last one winning; returning nullopt
    // sends no answer, leaving the action open for the samples.
    SimReply subscribe(const PeerPacket &p)
    {
        if (p.word(0) == DAT_ID_RTK && p.act_id != VT_ACT_ID_NONE) {
            rtk_act_ = p.act_id;
        }
        return std::nullopt; // samples are the answers of the publish action
    }

    // Any dispatch marks data seen for the next status report, even one with no flag set.
    SimReply dispatched(const PeerPacket &p)
    {
        sim_count_dispatch(engine_, id(), DAT_DSM_FLAGS, p);
        data_seen_ = true;
        return std::nullopt;
    }

    static const SimRow<Dsm> kRows[];

  private:
    struct Link {
        uint32_t state = LINK_CLOSED;
        Clock::time_point due, next_rtk;
    };

    // The whole netlink block is read, only this link's word changed and written back, so the
    // other words are kept; when the read returns null the write starts from zeros. The note is
    // only for a change, the write happens every time.
    void set_link(uint32_t i, uint32_t state)
    {
        if (links_[i].state != state) {
            note("link " + std::to_string(i + LINK_FIRST) + " " + link_state_name(state));
        }
        links_[i].state = state;
        share_netlink_status st{};
        if (const share_netlink_status *cur = get_netlink_status_share_data_area(); cur != nullptr) {
            std::memcpy(&st, cur, sizeof(st));
        }
        st.status[i] = state;
        set_netlink_status_share_data_area(&st);
    }

    // Body: a length word, the text, and the sequence repeated in the last body word as gnss
    // samples do; it goes out as an answer on the subscribed action under the subscribe command
    // id.
    void publish_rtk()
    {
        dat_sample s{};
        s.dat_id = DAT_ID_RTK;
        s.seq = rtk_seq_++;
        const std::string text = "caster corrections " + std::to_string(s.seq);
        const auto len = static_cast<uint32_t>(text.size());
        std::memcpy(s.body, &len, 4);
        std::memcpy(s.body + 4, text.data(), len);
        std::memcpy(s.body + DAT_BODY_SIZE - 4, &s.seq, 4);
        send(VT_CMD_TYPE_ANSWER, rtk_act_, MNG_TO_DSM_CMD_ID__SUB_DAT,
             Bytes(reinterpret_cast<const uint8_t *>(&s), reinterpret_cast<const uint8_t *>(&s) + sizeof(s)));
    }

    Link links_[LINK_COUNT];
    uint32_t rtk_act_ = VT_ACT_ID_NONE;
    uint32_t rtk_seq_ = 0;
    uint32_t opens_ = 0;
    bool data_seen_ = false;
    Clock::time_point next_report_ = Clock::now();
};

// What the manager asks of the port module; asks without a row (servers,
// serial baud, data-source lists) are answered with result 1.
const SimRow<Dsm> Dsm::kRows[] = {
    {DSM_LINK_OPEN, "open a network link", SimRow<Dsm>::kSame, &Dsm::link_open},
    {DSM_LINK_CLOSE, "close a network link", SimRow<Dsm>::kSame, &Dsm::link_close},
    {MNG_TO_DSM_CMD_ID__SUB_DAT, "subscribe on the publish action", SimRow<Dsm>::kSame, &Dsm::subscribe},
    {MNG_TO_DSM_CMD_ID__PUBLISH_DAT, "data for the ports", SimRow<Dsm>::kSame, &Dsm::dispatched},
};

void Dsm::on_packet(const PeerPacket &p)
{
    sim_run_rows(*this, kRows, p);
}
} // namespace

std::unique_ptr<SimModule> sim_make_dsm(SimEngine &engine, Peer &peer, uint32_t id)
{
    return std::make_unique<Dsm>(engine, peer, id);
}
