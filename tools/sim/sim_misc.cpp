// The peripheral process: the mobile modem (SIM, power, band, a dial that
// goes from dialling to on line after the scenario's delay and may drop), the
// built-in radio, the Wi-Fi access point or client and its internet sharing,
// Bluetooth, and the power supply (battery, external power). The modem's state
// and dial parameters are written to the shared data area as the real module
// does; a dropped call asks the manager for an alert mail.
#include <cstring>
#include <sstream>

#include "action/dat_src_types.h"
#include "action/dial_3g_chain.h"
#include "action/init_payloads.h"
#include "action/mng_action__send_mail.h"
#include "action/power_status_query.h"
#include "action/wifi_mode_cmd.h"
#include "conf/conf_records.h"
#include "conf/conf_subpub.h"
#include "framework/vt_share_data.h"
#include "framework/vt_text.h"
#include "tools/sim/sim.h"

namespace
{
using Clock = SimModule::Clock;

enum : uint32_t {
    MISC_3G_POWER_ON = 38,
    MISC_3G_POWER_OFF = 39,
    MISC_3G_BAND = 40,
    MISC_3G_SIGNAL = 42,
    MISC_3G_POWER_STATUS = 46,
    MISC_RADIO_POWER_ON = 59,
    MISC_RADIO_POWER_OFF = 60,
    MISC_RADIO_PARAM = 61,
    MISC_WIFI_POWER_ON = 65,
    MISC_WIFI_POWER_OFF = 67,
    MISC_PSEUDO_ACTION = 83,
    MNG_EMAIL_ALERT = 407,
};

// Modem state words in the 3G status block: mobile status, modem mode, SIM.
enum : uint32_t {
    MOBILE_OFF = 0,
    MOBILE_ONLINE = 1,
    MOBILE_IDLE = 2,     // powered, no call: the manager dials
    MOBILE_DIALLING = 8, // a dial under way, not yet on line
    MODEM_MODE_DATA = 1,
    SIM_READY = 1,
    POWER_SOURCE_BATTERY = 1,
    POWER_SOURCE_EXTERNAL = 2,
};

#pragma pack(push, 1)
// Packed so the three words copy into share_3g_status.raw with no gaps, in the order status, mode,
// SIM.
struct modem_status_words {
    uint32_t status, mode, sim;
};
// Three packed 32-bit words; the assertion below pins the 12 bytes that bytes_of sends.
struct dial_status_answer {
    uint32_t online, status, mode;
};
// Packed answer of source, two charge floats, then external and charging flags; its size is
// asserted against POWER_STATUS_ANSWER_SIZE so the layout and that constant cannot drift apart.
struct power_status_answer {
    uint32_t source;
    float bat_a, bat_b;
    uint32_t external, charging;
};
#pragma pack(pop)
static_assert(sizeof(dial_status_answer) == 12);
static_assert(sizeof(power_status_answer) == POWER_STATUS_ANSWER_SIZE);

// Text for the note lines only; a value outside the four states reads "?".
const char *mobile_name(uint32_t s)
{
    switch (s) {
    case MOBILE_OFF:
        return "off";
    case MOBILE_ONLINE:
        return "on line";
    case MOBILE_IDLE:
        return "idle";
    case MOBILE_DIALLING:
        return "dialling";
    default:
        return "?";
    }
}

// Copies the object's bytes in memory order; used on packed structs, so no padding goes out with
// an answer or a request.
template <class T> Bytes bytes_of(const T &v)
{
    return Bytes(reinterpret_cast<const uint8_t *>(&v), reinterpret_cast<const uint8_t *>(&v) + sizeof(v));
}

class Misc : public SimModule
{
  public:
    using SimModule::SimModule;

    void on_packet(const PeerPacket &p) override;

    // Two timed steps. Dialling turns on line once dial_due_ is reached, and then, when
    // dial_drop_s is set, the call drops dial_drop_s after coming on line. Example: dial-after 2
    // and dial-drop 5 with a dial at t=0 go on line at the first tick at or after 2 s and drop at
    // the first tick at or after 7 s. With dial-drop 0, both happen in the same tick.
    void tick(Clock::time_point now) override
    {
        if (mobile_ == MOBILE_DIALLING && now >= dial_due_) {
            set_mobile(MOBILE_ONLINE);
            online_at_ = now;
        }
        if (mobile_ == MOBILE_ONLINE && !dropped_ && scenario().dial_drop_s >= 0 &&
            std::chrono::duration<double>(now - online_at_).count() >= scenario().dial_drop_s) {
            dropped_ = true; // once: a dial after this stays up
            set_mobile(MOBILE_IDLE);
            // The drop leaves the modem powered and idle, so the manager can dial again.
            ask_alert_mail("mobile network connection lost");
        }
    }

    std::string summary() override { return engine_.window_summary(id(), "misc: port"); }

    // One line of key=value pairs; modem is the raw state word, and wifi is 0 off, 1 access point,
    // 2 client.
    std::string state() override
    {
        std::ostringstream s;
        s << "modem=" << mobile_ << " radio=" << (radio_on_ ? 1 : 0) << " wifi=" << wifi_mode_
          << " share=" << wifi_share_ << " dials=" << dials_ << " shares=" << share_cmds_;
        return s.str();
    }

    SimReply modem_power_on(const PeerPacket &)
    {
        // Only off moves to idle, so powering on an idle, dialling or on-line modem keeps its
        // state; the answer is 1 either way.
        if (mobile_ == MOBILE_OFF) {
            set_mobile(MOBILE_IDLE);
        }
        return payload_result(1);
    }

    SimReply modem_power_off(const PeerPacket &)
    {
        // Allowed from any state; a pending dial is abandoned because tick only acts while
        // dialling.
        set_mobile(MOBILE_OFF);
        return payload_result(1);
    }

    SimReply dial(const PeerPacket &p)
    {
        // An unpowered modem refuses the dial with result 0 and keeps no parameters.
        if (mobile_ == MOBILE_OFF) {
            return payload_result(0);
        }
        conf_gprs_account acc{};
        // A short packet fills only the front of the account; the rest stays zero from the
        // value-initialised struct.
        std::memcpy(&acc, p.data.data(), std::min(p.data.size(), sizeof(acc)));
        share_3g_para para{};
        // The account's fields are moved into the share_3g_para layout that goes to the shared
        // data area, as the module writes its dial parameters.
        vt_text_put(para.apn, acc.apn, sizeof(acc.apn));
        vt_text_put(para.dial_number, acc.dial_string, sizeof(acc.dial_string));
        vt_text_put(para.user, acc.account, sizeof(acc.account));
        vt_text_put(para.passwd, acc.password, sizeof(acc.password));
        vt_text_put(para.gsm_number, acc.csd_num, sizeof(acc.csd_num));
        para.csd = acc.csd_enable;
        para.base_mode = acc.csd_base;
        set_3g_para_share_data_area(&para);
        ++dials_;
        // A dial while on line only rewrites parameters and counts. Otherwise the delay restarts
        // from now, so a second dial while dialling pushes the deadline later. Example: dial-after
        // 2.5 gives 2500 ms.
        if (mobile_ != MOBILE_ONLINE) {
            dial_due_ = Clock::now() + std::chrono::milliseconds(static_cast<int64_t>(scenario().dial_after_s * 1000));
            set_mobile(MOBILE_DIALLING);
        }
        return payload_result(1);
    }

    SimReply hang_up(const PeerPacket &)
    {
        // Any powered state goes idle and an off modem stays off. The drop flag is kept, so a
        // later call does not drop.
        if (mobile_ != MOBILE_OFF) {
            set_mobile(MOBILE_IDLE);
        }
        return payload_result(1);
    }

    SimReply dial_status(const PeerPacket &)
    {
        // The online word carries DIAL_3G_ONLINE only when on line; the status word is the raw
        // state, and the mode is always data.
        return bytes_of(dial_status_answer{mobile_ == MOBILE_ONLINE ? DIAL_3G_ONLINE : 0u, mobile_, MODEM_MODE_DATA});
    }

    // A fixed strength of 24 whenever the modem is powered, 0 when it is off.
    SimReply signal(const PeerPacket &) { return Payload().u32(mobile_ == MOBILE_OFF ? 0 : 24).data(); }

    SimReply modem_power_status(const PeerPacket &)
    {
        Payload out;
        // Six words: 3 when off and 2 otherwise, SIM ready, the state word, data mode, then two
        // zeros.
        out.u32(mobile_ == MOBILE_OFF ? 3 : 2).u32(SIM_READY).u32(mobile_).u32(MODEM_MODE_DATA).u32(0).u32(0);
        return out.data();
    }

    SimReply radio_power(const PeerPacket &p)
    {
        // On or off comes from which of the two routed command ids arrived; a note is made only on
        // a change.
        const bool on = p.cmd_id == MISC_RADIO_POWER_ON;
        if (on != radio_on_) {
            note(std::string("radio ") + (on ? "on" : "off"));
        }
        radio_on_ = on;
        return payload_result(1);
    }

    // Answers 1 only while the radio is powered.
    SimReply radio_param(const PeerPacket &) { return payload_result(radio_on_ ? 1 : 0); }

    SimReply wifi_mode(const PeerPacket &p)
    {
        // The access point command sets mode 1; the client command, the other id routed here, sets
        // 2.
        wifi_mode_ = p.cmd_id == MISC_CMD_SET_WIFI_MODE_AP ? 1 : 2;
        if (p.cmd_id == MISC_CMD_SET_WIFI_MODE_AP) {
            init_wifi_ap ap{};
            std::memcpy(&ap, p.data.data(), std::min(p.data.size(), sizeof(ap)));
            // One byte longer than the field and zeroed, so an SSID filling the whole field still
            // ends in '\0' for the note.
            char ssid[sizeof(ap.ssid) + 1] = {};
            std::memcpy(ssid, ap.ssid, sizeof(ap.ssid));
            note(std::string("Wi-Fi access point ") + ssid);
        } else {
            note("Wi-Fi client");
        }
        return payload_result(1);
    }

    SimReply wifi_power(const PeerPacket &p)
    {
        // Power off clears the mode; power on keeps a chosen mode and defaults to access point
        // when none is set.
        if (p.cmd_id == MISC_WIFI_POWER_OFF) {
            wifi_mode_ = 0;
        } else if (wifi_mode_ == 0) {
            wifi_mode_ = 1;
        }
        return payload_result(1);
    }

    // Internet sharing over the Wi-Fi (a notification).
    SimReply wifi_internet(const PeerPacket &p)
    {
        // Any nonzero first word counts as on.
        wifi_share_ = p.word(0);
        ++share_cmds_;
        note(std::string("Wi-Fi internet sharing ") + (wifi_share_ != 0 ? "on" : "off"));
        return payload_result(1);
    }

    SimReply power_status(const PeerPacket &)
    {
        // Example: battery 55.5 with external power off answers source 1, charge 55.5 twice,
        // external 0 and charging 0.
        const bool ext = scenario().external_power;
        return bytes_of(power_status_answer{ext ? POWER_SOURCE_EXTERNAL : POWER_SOURCE_BATTERY, scenario().battery,
                                            scenario().battery, ext ? 1u : 0u, ext ? 1u : 0u});
    }

    // Returns an empty SimReply, unlike the handlers that answer with a result word.
    SimReply subscribe(const PeerPacket &) { return std::nullopt; }

    SimReply dispatched(const PeerPacket &p)
    {
        // Published data is counted under DAT_DSM_FLAGS for this module's id.
        sim_count_dispatch(engine_, id(), DAT_DSM_FLAGS, p);
        return std::nullopt;
    }

    static const SimRow<Misc> kRows[];

  private:
    // Notes only on a change but always rewrites the status block. Off writes mode and SIM as 0;
    // any other state writes data mode and SIM ready.
    void set_mobile(uint32_t s)
    {
        if (s != mobile_) {
            note(std::string("modem ") + mobile_name(s));
        }
        mobile_ = s;
        share_3g_status st{};
        const modem_status_words w{s, s == MOBILE_OFF ? 0u : MODEM_MODE_DATA, s == MOBILE_OFF ? 0u : SIM_READY};
        std::memcpy(st.raw, &w, sizeof(w));
        set_3g_status_share_data_area(&st);
    }

    void ask_alert_mail(const std::string &text)
    {
        dev_email_alert_req r{};
        r.mod_id = id();
        r.kind = MAIL_KIND_RECORD;
        // The text is cut to one byte less than the field, so the zeroed request keeps a
        // terminator after it.
        std::memcpy(r.text, text.data(), std::min(text.size(), sizeof(r.text) - 1));
        // Sent as an ask with no action id, carrying the request's raw bytes.
        send(VT_CMD_TYPE_ASK, VT_ACT_ID_NONE, MNG_EMAIL_ALERT, bytes_of(r));
        note("alert mail asked: " + text);
    }

    uint32_t mobile_ = MOBILE_OFF;
    // dial_due_ matters only while dialling; online_at_ is set each time a dial goes on line.
    Clock::time_point dial_due_, online_at_;
    // Never cleared, so a call drops at most once per process run.
    bool dropped_ = false;
    bool radio_on_ = false;
    uint32_t wifi_mode_ = 0; // 0 off, 1 access point, 2 client
    uint32_t wifi_share_ = 0;
    uint32_t dials_ = 0;
    uint32_t share_cmds_ = 0;
};

// What the manager asks of the peripherals; asks without a row (Bluetooth,
// band mode, radio settings, Ethernet, direct mode) are answered with result 1.
const SimRow<Misc> Misc::kRows[] = {
    {MISC_3G_POWER_ON, "modem power on", SimRow<Misc>::kSame, &Misc::modem_power_on},
    {MISC_3G_POWER_OFF, "modem power off", SimRow<Misc>::kSame, &Misc::modem_power_off},
    {MISC_CMD_SET_3G_PPP_CONNECT, "dial", SimRow<Misc>::kSame, &Misc::dial},
    {MISC_CMD_SET_3G_PPP_DISCONNECT, "hang up", SimRow<Misc>::kSame, &Misc::hang_up},
    {MISC_CMD_GET_3G_DIAL_STATUS, "dial status", SimRow<Misc>::kSame, &Misc::dial_status},
    {MISC_3G_SIGNAL, "signal strength", SimRow<Misc>::kSame, &Misc::signal},
    {MISC_3G_POWER_STATUS, "modem power status", SimRow<Misc>::kSame, &Misc::modem_power_status},
    {MISC_RADIO_POWER_ON, "radio power on", SimRow<Misc>::kSame, &Misc::radio_power},
    {MISC_RADIO_POWER_OFF, "radio power off", SimRow<Misc>::kSame, &Misc::radio_power},
    {MISC_RADIO_PARAM, "radio parameters", SimRow<Misc>::kSame, &Misc::radio_param},
    {MISC_CMD_SET_WIFI_MODE_AP, "Wi-Fi access point", SimRow<Misc>::kSame, &Misc::wifi_mode},
    {MISC_CMD_SET_WIFI_MODE_CLIENT, "Wi-Fi client", SimRow<Misc>::kSame, &Misc::wifi_mode},
    {MISC_WIFI_POWER_ON, "Wi-Fi power on", SimRow<Misc>::kSame, &Misc::wifi_power},
    {MISC_WIFI_POWER_OFF, "Wi-Fi power off", SimRow<Misc>::kSame, &Misc::wifi_power},
    {MISC_CMD_SET_WIFI_INTERNET, "Wi-Fi internet sharing", SimRow<Misc>::kSame, &Misc::wifi_internet},
    {MISC_CMD_GET_POWER_STATUS, "power status", SimRow<Misc>::kSame, &Misc::power_status},
    {MNG_TO_MISC_CMD_ID__SUB_DAT, "subscribe on the publish action", SimRow<Misc>::kSame, &Misc::subscribe},
    {MNG_TO_MISC_CMD_DATA__PUBLISH_DAT, "data for the ports", SimRow<Misc>::kSame, &Misc::dispatched},
    {MISC_PSEUDO_ACTION, "pseudo action", SimRow<Misc>::kSame, nullptr},
};

void Misc::on_packet(const PeerPacket &p)
{
    // The row table decides which handler runs for the packet's command.
    sim_run_rows(*this, kRows, p);
}
} // namespace

// Builds the peripheral module bound to the given engine, peer and module id.
std::unique_ptr<SimModule> sim_make_misc(SimEngine &engine, Peer &peer, uint32_t id)
{
    return std::make_unique<Misc>(engine, peer, id);
}
