// Shared-memory command endpoints: per module id 1..6 one ring it writes and the
// manager reads ('A' + id) and one the manager writes and it reads ('a' + id).
// Lock-free single-producer/single-consumer rings of 512 fixed 7184-byte slots;
// the reader works on a packet in place and releases the slot afterwards.
#pragma once
#include <atomic>
#include <cstdint>

#include "framework/vt_command.h"

enum : uint32_t {
    VT_EPS_SLOT_NUM = 512,
    VT_EPS_SLOT_MASK = 0x1FF,
    VT_EPS_SLOT_SIZE = VT_CMD_PKG_MAX,
    VT_EPS_HEAD_SIZE = 12,
    VT_EPS_SEG_SIZE = VT_EPS_HEAD_SIZE + VT_EPS_SLOT_NUM * VT_EPS_SLOT_SIZE, // 3678220
};

// Layout of one ring segment. The three index words are shared between two
// processes: wr_sp is written only by the writer, rd_sp and ready only by the
// reader (and ready = 1 by every attaching process).
struct vt_eps_ring {
    std::atomic<uint32_t> wr_sp;
    std::atomic<uint32_t> rd_sp;
    std::atomic<uint32_t> ready;
    uint8_t slots[VT_EPS_SLOT_NUM][VT_EPS_SLOT_SIZE];
};
static_assert(sizeof(std::atomic<uint32_t>) == 4 && std::atomic<uint32_t>::is_always_lock_free);
static_assert(sizeof(vt_eps_ring) == VT_EPS_SEG_SIZE, "ring segment is 12 + 512 x 7184 bytes");

struct vt_eps {
    uint32_t uModId;
    vt_eps_ring *to_mod; // manager -> module
    vt_eps_ring *to_mng; // module -> manager
};

// Ring primitives (any side, any process).
int vt_ring_send(vt_eps_ring *ring, const void *pkg);      // -1 when full
int vt_ring_recv(vt_eps_ring *ring, const uint8_t **slot); // -1 when empty or a slot is held
int vt_ring_release(vt_eps_ring *ring);                    // -1 when nothing was taken
uint32_t vt_ring_depth(const vt_eps_ring *ring);

int vt_eps_init(uint32_t uModId, vt_eps *eps);
int vt_middle_init(uint32_t uModId);
int vt_mng_eps_init();
int vt_mod_eps_init(uint32_t uModId);

// Manager side.
int vt_mng_snd_pkg(uint32_t uModId, const void *pkg);
int vt_mng_recv_pkg(const uint8_t **pkg, uint32_t *uModId);
int vt_mng_release_pkg(uint32_t uModId);
vt_eps *vt_mng_eps(uint32_t uModId);

// Module side.
int vt_eps_snd_pkg(vt_eps *eps, const void *pkg);
int vt_mod_recv_pkg(const uint8_t **pkg);
int vt_mod_release_pkg();
vt_eps *vt_mod_eps();

// Detach everything this process attached (tests).
void vt_eps_detach_all();
