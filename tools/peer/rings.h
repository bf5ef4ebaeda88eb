// Read-only view of the command rings and log rings under a root: indexes,
// ready flags, depths and log offsets, without creating or resetting anything.
#pragma once
#include <cstdint>
#include <string>

struct PeerRingState {
    bool present = false;
    bool size_ok = false;
    uint32_t wr_sp = 0, rd_sp = 0, ready = 0, depth = 0;
    unsigned long nattch = 0;
};

struct PeerLogRingState {
    bool present = false;
    bool size_ok = false;
    uint32_t rd_off = 0, wr_off = 0;
};

// The ring of module `mod_id` (1..6) toward the manager or toward the module.
PeerRingState peer_ring_state(const std::string &root, uint32_t mod_id, bool to_manager);
// The log ring of module 0..6.
PeerLogRingState peer_log_ring_state(const std::string &root, uint32_t mod_id);

// The table printed by "mngctl rings": twelve command rings, seven log rings.
std::string peer_rings_report(const std::string &root);
