// The recorder: record streams open and close on the manager's command and
// report their state back (364); the data dispatched to each stream is
// counted like a port's.
#include <cstring>
#include <sstream>

#include "action/dat_src_types.h"
#include "conf/conf_subpub.h"
#include "tools/sim/sim.h"

namespace
{
// Streams are numbered 1 to 8; the stopped and running codes are the status values reported in 364
// and answered to 42.
enum : uint32_t {
    FILE_RECORD_OPEN = 40,
    FILE_RECORD_CLOSE = 41,
    FILE_RECORD_STATUS = 42,
    FILE_REPORT_RECORD_STATUS = 364,
    RECORD_STOPPED = 1,
    RECORD_RUNNING = 3,
    STREAMS = 8,
};

#pragma pack(push, 1)
// The payload of report 364: stream number, then its status code.
struct record_status_report {
    uint32_t stream, status;
};
struct record_single_status {
    uint32_t stream, status;
    uint8_t rest[28];
};
#pragma pack(pop)
static_assert(sizeof(record_single_status) == 36);

class File : public SimModule
{
  public:
    using SimModule::SimModule;

    void on_packet(const PeerPacket &p) override;

    std::string summary() override { return engine_.window_summary(id(), "file: stream"); }

    std::string state() override
    {
        std::ostringstream s;
        for (uint32_t i = 1; i <= STREAMS; ++i) {
            s << "stream" << i << "=" << (open_[i] ? 1 : 0) << " ";
        }
        return s.str();
    }

    // Serves both open and close, told apart by command id. An out-of-range stream answers 0 and
    // sends no report; a valid one always sends report 364 first, even when nothing changed, then
    // answers 1.
    SimReply record(const PeerPacket &p)
    {
        const uint32_t stream = p.word(0);
        if (stream < 1 || stream > STREAMS) {
            return payload_result(0);
        }
        const bool open = p.cmd_id == FILE_RECORD_OPEN;
        if (open_[stream] != open) {
            note("record stream " + std::to_string(stream) + (open ? " open" : " closed"));
        }
        open_[stream] = open;
        record_status_report r{stream, open ? RECORD_RUNNING : RECORD_STOPPED};
        send(VT_CMD_TYPE_ASK, VT_ACT_ID_NONE, FILE_REPORT_RECORD_STATUS,
             Bytes(reinterpret_cast<const uint8_t *>(&r), reinterpret_cast<const uint8_t *>(&r) + sizeof(r)));
        return payload_result(1);
    }

    // Always answers a 36-byte record; a stream outside 1 to 8 reads as stopped, and the trailing
    // 28 bytes stay zero.
    SimReply status(const PeerPacket &p)
    {
        const uint32_t stream = p.word(0);
        record_single_status s{};
        s.stream = stream;
        s.status = stream >= 1 && stream <= STREAMS && open_[stream] ? RECORD_RUNNING : RECORD_STOPPED;
        return Bytes(reinterpret_cast<const uint8_t *>(&s), reinterpret_cast<const uint8_t *>(&s) + sizeof(s));
    }

    // Counted with the file module's flag count; no answer is sent.
    SimReply dispatched(const PeerPacket &p)
    {
        sim_count_dispatch(engine_, id(), DAT_FILE_FLAGS, p);
        return std::nullopt;
    }

    static const SimRow<File> kRows[];

  private:
    // Slot 0 is unused, so a stream number indexes the array directly.
    bool open_[STREAMS + 1] = {};
};

// Asks without a row (base information, antenna, raw interval, PPK, flash
// information) are answered with result 1.
const SimRow<File> File::kRows[] = {
    {FILE_RECORD_OPEN, "open a record stream", SimRow<File>::kSame, &File::record},
    {FILE_RECORD_CLOSE, "close a record stream", SimRow<File>::kSame, &File::record},
    {FILE_RECORD_STATUS, "one stream's state", SimRow<File>::kSame, &File::status},
    {MNG_TO_FILE_CMD_ID__PUBLISH_DATA, "data for the streams", SimRow<File>::kSame, &File::dispatched},
};

void File::on_packet(const PeerPacket &p)
{
    sim_run_rows(*this, kRows, p);
}
} // namespace

std::unique_ptr<SimModule> sim_make_file(SimEngine &engine, Peer &peer, uint32_t id)
{
    return std::make_unique<File>(engine, peer, id);
}
