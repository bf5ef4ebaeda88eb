// Peer simulator: stands in for one of the six modules (gnss, dsm, misc, file,
// ui, cgi) on its two rings under a sandbox root. It sends asks and answers to
// the manager, records every packet the manager sends it, and answers asks by
// scripted rules while a test waits. One background thread per peer reads the
// module's ring, copies each packet out and releases the slot at once.
//
// Attaching as a module takes that module's place: whatever the manager sends
// it is consumed here. Several peers (different modules) may live in one process.
#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "framework/vt_eps.h"
#include "tools/peer/payload.h"

// A packet as copied out of a ring.
struct PeerPacket {
    uint32_t cmd_type = 0;
    uint32_t act_id = 0;
    uint32_t cmd_id = 0;
    uint32_t cmd_len = 0; // as sent; data holds at most 7168 bytes of it
    Bytes data;
    std::chrono::steady_clock::time_point at;

    uint32_t word(size_t off) const { return payload_word(data, off); }
};

// How a peer answers an ask from the manager. Rules added later win over
// earlier ones; an ask that no rule matches is only recorded. Asks that carry
// no action id (notifications) are never answered.
struct PeerRule {
    static constexpr uint32_t kAnyCmd = 0;
    static constexpr uint32_t kAskCmdId = 0xFFFFFFFFu; // as answer_id: the ask's own command id

    uint32_t cmd_id = kAnyCmd; // the ask's command id, or every ask
    bool silent = false;
    uint32_t answer_id = 0;
    Bytes payload;
    uint32_t delay_ms = 0;

    // Answer command `cmd` with answer id `answer_id` and `payload`; the
    // answer carries the ask's act_id.
    static PeerRule answer(uint32_t cmd, uint32_t answer_id, Bytes payload = {});
    // Same, the payload being one u32 result word.
    static PeerRule result(uint32_t cmd, uint32_t answer_id, uint32_t result);
    // Receive command `cmd` and never answer it.
    static PeerRule silence(uint32_t cmd);
    // This rule, answering `ms` milliseconds after the ask arrived.
    PeerRule after(uint32_t ms) const;
};

class Peer
{
  public:
    using Clock = std::chrono::steady_clock;
    using ms = std::chrono::milliseconds;

    Peer() = default;
    ~Peer() { detach(); }
    Peer(const Peer &) = delete;
    Peer &operator=(const Peer &) = delete;

    // Attach both rings of module `mod_id` (1..6) under `root` ("" = $MNG_ROOT)
    // and start the reader thread. Attaching under a root other than $MNG_ROOT
    // points $MNG_ROOT at it for the duration of the attach.
    int attach(uint32_t mod_id, const std::string &root = "");
    // Stop the reader thread (pending delayed answers are dropped) and detach.
    void detach();
    bool attached() const { return eps_.to_mng != nullptr; }
    uint32_t mod_id() const { return eps_.uModId; }
    const std::string &root() const { return root_; }

    // Send on the module's ring to the manager; 0, or -1 when the ring is full,
    // the payload is too long or the peer is not attached.
    int send(uint32_t cmd_type, uint32_t act_id, uint32_t cmd_id, const Bytes &data = {});
    int ask(uint32_t act_id, uint32_t cmd_id, const Bytes &data = {})
    {
        return send(VT_CMD_TYPE_ASK, act_id, cmd_id, data);
    }
    int answer(uint32_t act_id, uint32_t cmd_id, const Bytes &data = {})
    {
        return send(VT_CMD_TYPE_ANSWER, act_id, cmd_id, data);
    }

    // The oldest received packet not yet taken (that `match` accepts), waiting
    // up to `timeout`; nullopt when none came in time. Packets that do not
    // match stay queued.
    std::optional<PeerPacket> recv(ms timeout);
    std::optional<PeerPacket> recv_if(const std::function<bool(const PeerPacket &)> &match, ms timeout);
    std::optional<PeerPacket> recv_cmd(uint32_t cmd_id, ms timeout)
    {
        return recv_if([cmd_id](const PeerPacket &p) { return p.cmd_id == cmd_id; }, timeout);
    }

    // Every packet received since attach (or clear), oldest first.
    std::vector<PeerPacket> received() const;
    // Forget the record and the queue.
    void clear();

    void respond(const PeerRule &rule);
    void clear_rules();

    // Called on the reader thread for every received packet, before any
    // answer is sent. Set before traffic starts.
    void on_packet(std::function<void(const Peer &, const PeerPacket &)> fn);
    // Called on the reader thread for every answer a rule sends (or fails to send).
    void on_answer(std::function<void(const Peer &, const PeerPacket &, int rc)> fn);

    // Attach count of the module's rings: how many processes (this one
    // included) have the manager-to-module ring attached; 0 when absent.
    unsigned long ring_attach_count() const;

  private:
    struct Pending {
        Clock::time_point due;
        PeerPacket answer;
    };

    void run();
    bool poll_once();
    void apply_rules(const PeerPacket &p);
    void send_due();
    int send_locked(uint32_t cmd_type, uint32_t act_id, uint32_t cmd_id, const Bytes &data);

    vt_eps eps_{};
    std::string root_;
    std::thread thread_;
    std::atomic<bool> stop_{false};

    std::mutex send_mutex_; // the to-manager ring has one writer: whoever holds this
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<PeerPacket> inbox_;
    std::vector<PeerPacket> record_;
    std::vector<PeerRule> rules_;
    std::vector<Pending> pending_; // reader thread only
    std::function<void(const Peer &, const PeerPacket &)> on_packet_;
    std::function<void(const Peer &, const PeerPacket &, int)> on_answer_;
};

// Module id 1..6 for a name ("gnss", ... "cgi") or a number; -1 otherwise.
int peer_module_id(const std::string &text);

// Text of a packet for people: a header line, then the payload as hex (16
// bytes a line) and as u32 words. `who` starts the header line.
std::string peer_format_packet(const std::string &who, const PeerPacket &p);
