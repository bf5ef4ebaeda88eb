// The front panel: keeps the lights and the language the manager sets.
#include <sstream>

#include "action/panel_lights.h"
#include "tools/sim/sim.h"

namespace
{
enum : uint32_t {
    UI_LANGUAGE = 49,
    LIGHTS = 4, // record, data, GNSS data, Wi-Fi (commands 34..37)
};

class Ui : public SimModule
{
  public:
    using SimModule::SimModule;

    void on_packet(const PeerPacket &p) override;

    // The lights are listed in index order, each followed by a comma, including the last.
    std::string state() override
    {
        std::ostringstream s;
        s << "language=" << language_ << " lights=";
        for (uint32_t v : lights_) {
            s << v << ",";
        }
        return s.str();
    }

    SimReply light(const PeerPacket &p)
    {
        // The index is the command id minus UI_CMD_LED_RECORD, so the four light commands must be
        // consecutive with the recording light first, and each lands in its own slot.
        lights_[p.cmd_id - UI_CMD_LED_RECORD] = p.word(0);
        return payload_result(1);
    }

    SimReply language(const PeerPacket &p)
    {
        // Only the first word is kept; the answer is always 1.
        language_ = p.word(0);
        return payload_result(1);
    }

    static const SimRow<Ui> kRows[];

  private:
    // One slot per light, holding the last word the manager sent for it; the slots start at 0.
    uint32_t lights_[LIGHTS] = {};
    uint32_t language_ = 0;
};

const SimRow<Ui> Ui::kRows[] = {
    {UI_CMD_LED_RECORD, "recording light", SimRow<Ui>::kSame, &Ui::light},
    {UI_CMD_LED_CTRL_DATA, "data light", SimRow<Ui>::kSame, &Ui::light},
    {UI_CMD_LED_GNSS_DATA, "GNSS data light", SimRow<Ui>::kSame, &Ui::light},
    {UI_CMD_LED_WIFI, "Wi-Fi light", SimRow<Ui>::kSame, &Ui::light},
    {UI_LANGUAGE, "language and display time", SimRow<Ui>::kSame, &Ui::language},
};

void Ui::on_packet(const PeerPacket &p)
{
    // Ids not in the table are left to sim_run_rows.
    sim_run_rows(*this, kRows, p);
}
} // namespace

// Builds the front panel module bound to the given engine, peer and module id.
std::unique_ptr<SimModule> sim_make_ui(SimEngine &engine, Peer &peer, uint32_t id)
{
    return std::make_unique<Ui>(engine, peer, id);
}
