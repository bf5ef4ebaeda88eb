// The GNSS board's process: answers the manager's settings, keeps the
// subscriptions it is told (commands 38 and 39, interval 49) and publishes
// each subscribed data type at its rate on the publish action, with a running
// sequence number per type. The position becomes valid after the scenario's
// fix time; a zda carries the current UTC time.
#include <cmath>
#include <cstring>
#include <ctime>
#include <sstream>

#include "action/dat_src_types.h"
#include "action/gnss_data_query.h"
#include "conf/conf_subpub.h"
#include "tools/sim/sim.h"

namespace
{
using Clock = SimModule::Clock;
using std::chrono::milliseconds;

// Sample period of a subscription frequency code; 0 for none or off.
// frq_auto streams (ephemerides, status records) come once a second.
milliseconds period_of(uint32_t frq)
{
    constexpr int64_t kMs[] = {
        0,    0,     0,     1000,  20,    50,     100,    200,    500,    1000,    2000,
        5000, 10000, 15000, 30000, 60000, 120000, 300000, 600000, 900000, 1800000, 3600000,
    };
    return milliseconds(frq < std::size(kMs) ? kMs[frq] : 0);
}

#pragma pack(push, 1)
struct blh_body {
    double lat, lon, height;
    uint32_t status;
};
struct position_answer {
    uint32_t valid;
    double lat, lon, height; // degrees, metres
};
struct base_position_cmd {
    uint32_t base_mode;
    double lat, lon, height;
};
#pragma pack(pop)
static_assert(sizeof(blh_body) == 28);
static_assert(sizeof(base_position_cmd) == 28);
static_assert(sizeof(position_answer) == 28);

// Where the simulated receiver stands (degrees, metres).
constexpr double kLatDeg = 30.5284;
constexpr double kLonDeg = 114.3567;
constexpr double kHeight = 45.25;
constexpr double kPi = 3.14159265358979323846;

std::string utc_hms(std::tm *tm_out)
{
    std::time_t now = std::time(nullptr);
    gmtime_r(&now, tm_out);
    char t[16];
    std::strftime(t, sizeof(t), "%H%M%S", tm_out);
    return t;
}

std::string nmea(const std::string &body)
{
    uint8_t sum = 0;
    for (char c : body) {
        sum ^= static_cast<uint8_t>(c);
    }
    char tail[8];
    snprintf(tail, sizeof(tail), "*%02X\r\n", sum);
    return "$" + body + tail;
}

class Gnss : public SimModule
{
  public:
    using SimModule::SimModule;

    void on_packet(const PeerPacket &p) override;

    void tick(Clock::time_point now) override
    {
        if (!fixed_ && !scenario().no_fix && since_start_s(now) >= scenario().fix_after_s) {
            fixed_ = true;
            note("position fixed after " + std::to_string(static_cast<int>(since_start_s(now))) + " s");
            for (const PeerPacket &ask : position_asks_) {
                answer_now(ask, ask.cmd_id, position());
            }
            position_asks_.clear();
        }
        if (publish_act_ == VT_ACT_ID_NONE) {
            return;
        }
        for (auto &[dat_id, sub] : subs_) {
            if (sub.period.count() == 0 || now < sub.next) {
                continue;
            }
            sub.next += sub.period;
            if (sub.next < now) {
                sub.next = now + sub.period; // never a burst after a stall
            }
            publish(dat_id, sub.seq++);
        }
    }

    std::string summary() override
    {
        std::string out;
        for (const auto &[dat_id, sub] : subs_) {
            if (sub.window > 0) {
                out += " " + sim_dat_name(dat_id) + " " + std::to_string(sub.window);
            }
        }
        for (auto &[dat_id, sub] : subs_) {
            sub.window = 0;
        }
        std::string pos = fixed_ ? "fixed" : "no fix";
        return out.empty() ? std::string() : "gnss: published" + out + " (" + pos + ")";
    }

    std::string state() override
    {
        std::ostringstream s;
        s << "fix=" << (fixed_ ? 1 : 0) << " base_mode=" << base_.base_mode << " diff=" << diff_blocks_
          << " interval=" << interval_ms_;
        for (const auto &[dat_id, sub] : subs_) {
            s << " sub" << dat_id << "=" << sub.frq;
        }
        return s.str();
    }

    SimReply subscribe(const PeerPacket &p)
    {
        dat_sub_cmd c{};
        std::memcpy(&c, p.data.data(), std::min(p.data.size(), sizeof(c)));
        if (p.act_id != VT_ACT_ID_NONE) {
            publish_act_ = p.act_id;
        }
        Sub &sub = subs_[c.dat_id];
        sub.frq = c.frq;
        sub.period = period_of(c.frq);
        sub.next = Clock::now();
        return std::nullopt; // samples are the answers of the publish action
    }

    SimReply interval(const PeerPacket &p)
    {
        interval_ms_ = p.word(0);
        return std::nullopt;
    }

    SimReply base_position(const PeerPacket &p)
    {
        std::memcpy(&base_, p.data.data(), std::min(p.data.size(), sizeof(base_)));
        note("base mode " + std::to_string(base_.base_mode));
        return payload_result(1);
    }

    // The board's firmware version: 16 bytes of text.
    SimReply version(const PeerPacket &) { return Payload().strn(kVersionLen, "SIM-BOARD 2.1.0").data(); }

    // Differential data from the manager (radio or caster corrections).
    SimReply corrections(const PeerPacket &)
    {
        ++diff_blocks_;
        return std::nullopt;
    }

    // One current sample: status, data id, body. The 15-byte form asks for
    // the position, answered once the board has one (at once without a fix
    // to come).
    SimReply get_dat(const PeerPacket &p)
    {
        if (p.data.size() == kPositionAskLen) {
            if (fixed_ || scenario().no_fix) {
                return position();
            }
            position_asks_.push_back(p);
            return std::nullopt;
        }
        gnss_data_answer a{};
        a.status = GNSS_QUERY_OK;
        a.dat_id = p.word(0);
        body(a.dat_id, 0, a.sample);
        return Bytes(reinterpret_cast<const uint8_t *>(&a), reinterpret_cast<const uint8_t *>(&a) + sizeof(a));
    }

    static const SimRow<Gnss> kRows[];

  private:
    static constexpr size_t kPositionAskLen = 15;
    static constexpr size_t kVersionLen = 16;

    Bytes position() const
    {
        position_answer a{};
        if (fixed_) {
            a = {1, kLatDeg, kLonDeg, kHeight};
        }
        return Bytes(reinterpret_cast<const uint8_t *>(&a), reinterpret_cast<const uint8_t *>(&a) + sizeof(a));
    }

    struct Sub {
        uint32_t frq = 0;
        milliseconds period{0};
        Clock::time_point next;
        uint32_t seq = 0;
        uint32_t window = 0;
    };

    void publish(uint32_t dat_id, uint32_t seq)
    {
        dat_sample s{};
        s.dat_id = dat_id;
        body(dat_id, seq, s.body);
        // The body's last word repeats the sequence so that a receiving
        // simulator can tell a dropped sample.
        std::memcpy(s.body + DAT_BODY_SIZE - 4, &seq, 4);
        s.seq = seq;
        Bytes b(reinterpret_cast<const uint8_t *>(&s), reinterpret_cast<const uint8_t *>(&s) + sizeof(s));
        if (send(VT_CMD_TYPE_ANSWER, publish_act_, MNG_TO_GNSS_CMD_ID__SUB_DAT, b) == 0) {
            ++subs_[dat_id].window;
            engine_.count_published(dat_id);
        }
    }

    void body(uint32_t dat_id, uint32_t seq, uint8_t *out) const
    {
        std::tm tm{};
        std::string hms = utc_hms(&tm);
        std::string text;
        switch (dat_id) {
        case DAT_ID_BLH: {
            blh_body b{};
            if (fixed_) {
                b = {kLatDeg * kPi / 180, kLonDeg * kPi / 180, kHeight, 1};
            }
            std::memcpy(out, &b, sizeof(b));
            return;
        }
        case DAT_ID_SV_TRACK: {
            const uint32_t counts[DAT_SV_TRACK_COUNTS] = {fixed_ ? 9u : 2u, fixed_ ? 7u : 0u, fixed_ ? 6u : 0u,
                                                          fixed_ ? 4u : 0u, 0};
            std::memcpy(out, counts, sizeof(counts));
            return;
        }
        case DAT_ID_ZDA: {
            char t[80];
            snprintf(t, sizeof(t), "GPZDA,%s.00,%02d,%02d,%04d,00,00", hms.c_str(), tm.tm_mday, tm.tm_mon + 1,
                     tm.tm_year + 1900);
            text = nmea(t);
            break;
        }
        case DAT_ID_GGA: {
            char t[120];
            snprintf(t, sizeof(t), "GPGGA,%s.00,3031.704,N,11421.402,E,%d,%02d,0.9,%.2f,M,0.0,M,,", hms.c_str(),
                     fixed_ ? 1 : 0, fixed_ ? 26 : 0, fixed_ ? kHeight : 0.0);
            text = nmea(t);
            break;
        }
        default:
            text = sim_dat_name(dat_id) + " sample " + std::to_string(seq);
            break;
        }
        // Text data: a length word, then the text.
        const auto len = static_cast<uint32_t>(std::min<size_t>(text.size(), DAT_BODY_SIZE - 8));
        std::memcpy(out, &len, 4);
        std::memcpy(out + 4, text.data(), len);
    }

    std::map<uint32_t, Sub> subs_;
    std::vector<PeerPacket> position_asks_;
    uint32_t publish_act_ = VT_ACT_ID_NONE;
    uint32_t interval_ms_ = 0;
    base_position_cmd base_{};
    uint32_t diff_blocks_ = 0;
    bool fixed_ = false;
};

// What the manager asks of the board. Settings without a row (masks, 1PPS,
// tracking, g-sensor) are answered with result 1 and change nothing modelled.
const SimRow<Gnss> Gnss::kRows[] = {
    {GNSS_CMD_GET_DAT, "one current sample", SimRow<Gnss>::kSame, &Gnss::get_dat},
    {37, "firmware version", SimRow<Gnss>::kSame, &Gnss::version},
    {MNG_TO_GNSS_CMD_ID__SUB_DAT, "subscribe on the publish action", SimRow<Gnss>::kSame, &Gnss::subscribe},
    {MNG_TO_GNSS_CMD_ID__SUB_LOW_FRQ_DAT, "subscribe, no action", SimRow<Gnss>::kSame, &Gnss::subscribe},
    {MNG_TO_GNSS_CMD_ID__SET_OUTPUT_INTERVAL, "base output interval", SimRow<Gnss>::kSame, &Gnss::interval},
    {MNG_TO_GNSS_CMD_ID__SET_BASE_POSITION, "base mode and position", SimRow<Gnss>::kSame, &Gnss::base_position},
    {40, "differential data", SimRow<Gnss>::kSame, &Gnss::corrections},
};

void Gnss::on_packet(const PeerPacket &p)
{
    sim_run_rows(*this, kRows, p);
}
} // namespace

std::unique_ptr<SimModule> sim_make_gnss(SimEngine &engine, Peer &peer, uint32_t id)
{
    return std::make_unique<Gnss>(engine, peer, id);
}
