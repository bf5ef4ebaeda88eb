/*
 * Peer attaches one module's two rings through vt_eps_init, pointing $MNG_ROOT at another root for
 * the call when needed, then starts a reader thread that polls the manager-to-module ring. For
 * each packet, the thread copies it out and releases the slot, calls the packet observer, appends
 * the packet to both the record and the inbox, and may queue a rule-made answer; the same thread
 * later sends answers once they are due. Test threads take packets through recv_if, which waits on
 * cv_. mutex_ guards inbox_, record_, rules_ and both callbacks, send_mutex_ orders writes to the
 * to-manager ring, and pending_ is touched only by the reader thread and by detach after the join.
 */
#include "tools/peer/peer.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/ipc.h>
#include <sys/shm.h>

#include "framework/vt_ipc_keys.h"
#include "framework/vt_module_ids.h"
#include "framework/vt_path.h"

namespace
{
// vt_eps_init resolves its key file under $MNG_ROOT; peers that attach under
// another root point the variable there for the call, one at a time.
std::mutex g_env_mutex;

// Turns the root into an absolute, lexically normal path with no trailing slash, so that the
// comparison with vt_path_root() in attach_under sees one spelling. For example, "/tmp/sb//"
// becomes "/tmp/sb". The filesystem root itself becomes "".
std::string normalize_root(const std::string &root)
{
    std::string r = std::filesystem::absolute(root).lexically_normal().string();
    while (r.size() > 1 && r.back() == '/') {
        r.pop_back();
    }
    return r == "/" ? std::string() : r;
}

int attach_under(uint32_t mod_id, const std::string &root, vt_eps *eps)
{
    // The lock is held for the whole call, so two peers attaching on different threads never see
    // each other's temporary $MNG_ROOT.
    std::lock_guard<std::mutex> lock(g_env_mutex);
    if (root == vt_path_root()) {
        return vt_eps_init(mod_id, eps);
    }
    // The old value is copied into a std::string because setenv may invalidate the pointer getenv
    // returned.
    const char *old = std::getenv("MNG_ROOT");
    std::string saved = old != nullptr ? old : "";
    // An empty root stands for the filesystem root, so the variable is set to "/".
    setenv("MNG_ROOT", root.empty() ? "/" : root.c_str(), 1);
    int rc = vt_eps_init(mod_id, eps);
    // Puts back the previous value, or removes the variable again if it was not set before.
    if (old != nullptr) {
        setenv("MNG_ROOT", saved.c_str(), 1);
    } else {
        unsetenv("MNG_ROOT");
    }
    return rc;
}

// The header is four native u32 words at offsets 0, 4, 8 and 12, and the payload starts at
// VT_CMD_HEAD_LEN. With cmd_len 9000, data gets 7168 bytes while cmd_len keeps 9000, which
// peer_format_packet then flags. The time stamp is the moment of the copy.
PeerPacket copy_packet(const uint8_t *slot)
{
    PeerPacket p;
    std::memcpy(&p.cmd_type, slot + 0, 4);
    std::memcpy(&p.act_id, slot + 4, 4);
    std::memcpy(&p.cmd_id, slot + 8, 4);
    std::memcpy(&p.cmd_len, slot + 12, 4);
    // A broken length never reads past the slot.
    uint32_t n = p.cmd_len <= VT_CMD_DAT_MAX ? p.cmd_len : VT_CMD_DAT_MAX;
    p.data.assign(slot + VT_CMD_HEAD_LEN, slot + VT_CMD_HEAD_LEN + n);
    p.at = Peer::Clock::now();
    return p;
}

// Returns nullptr for a type it does not know, so the caller prints the number instead.
const char *type_name(uint32_t type)
{
    switch (type) {
    case VT_CMD_TYPE_ASK:
        return "ask";
    case VT_CMD_TYPE_ANSWER:
        return "answer";
    case VT_CMD_TYPE_DAT:
        return "data";
    default:
        return nullptr;
    }
}
} // namespace

PeerRule PeerRule::answer(uint32_t cmd, uint32_t answer_id, Bytes payload)
{
    PeerRule r;
    r.cmd_id = cmd;
    r.answer_id = answer_id;
    r.payload = std::move(payload);
    return r;
}

PeerRule PeerRule::result(uint32_t cmd, uint32_t answer_id, uint32_t result)
{
    return answer(cmd, answer_id, payload_result(result));
}

PeerRule PeerRule::silence(uint32_t cmd)
{
    PeerRule r;
    r.cmd_id = cmd;
    r.silent = true;
    return r;
}

// Returns a modified copy, so one base rule can be registered several times with different delays.
PeerRule PeerRule::after(uint32_t ms) const
{
    PeerRule r = *this;
    r.delay_ms = ms;
    return r;
}

// Refuses a second attach and any id outside 1..VT_MOD_ID_MAX. eps_ is assigned only after
// vt_eps_init succeeded, so attached() stays false on failure. stop_ is reset before the thread
// starts, so a detached peer can attach again.
int Peer::attach(uint32_t mod_id, const std::string &root)
{
    if (attached() || mod_id < 1 || mod_id > VT_MOD_ID_MAX) {
        return -1;
    }
    std::string r = root.empty() ? vt_path_root() : normalize_root(root);
    vt_eps e{};
    if (attach_under(mod_id, r, &e) != 0) {
        return -1;
    }
    eps_ = e;
    root_ = r;
    stop_ = false;
    thread_ = std::thread(&Peer::run, this);
    return 0;
}

// The stop flag is set and the thread joined before the segments are detached, so the reader never
// touches a detached ring. pending_ is cleared only after the join because the reader thread owns
// it. The record and inbox are kept. A second call finds nothing to join and null ring pointers.
void Peer::detach()
{
    if (thread_.joinable()) {
        stop_ = true;
        thread_.join();
    }
    pending_.clear();
    if (eps_.to_mng != nullptr) {
        shmdt(eps_.to_mng);
    }
    if (eps_.to_mod != nullptr) {
        shmdt(eps_.to_mod);
    }
    eps_ = {};
}

int Peer::send(uint32_t cmd_type, uint32_t act_id, uint32_t cmd_id, const Bytes &data)
{
    std::lock_guard<std::mutex> lock(send_mutex_);
    return send_locked(cmd_type, act_id, cmd_id, data);
}

// Caller holds send_mutex_. It builds one contiguous package of header plus payload; for example,
// an 8-byte payload gives VT_CMD_HEAD_LEN + 8 bytes with cmd_len 8. The result is whatever
// vt_eps_snd_pkg returns.
int Peer::send_locked(uint32_t cmd_type, uint32_t act_id, uint32_t cmd_id, const Bytes &data)
{
    if (eps_.to_mng == nullptr || data.size() > VT_CMD_DAT_MAX) {
        return -1;
    }
    uint32_t head[4] = {cmd_type, act_id, cmd_id, static_cast<uint32_t>(data.size())};
    Bytes pkg(VT_CMD_HEAD_LEN + data.size());
    std::memcpy(pkg.data(), head, sizeof(head));
    // memcpy is skipped for an empty payload, because data() may be null and memcpy with a null
    // pointer is undefined even for zero bytes.
    if (!data.empty()) {
        std::memcpy(pkg.data() + VT_CMD_HEAD_LEN, data.data(), data.size());
    }
    return vt_eps_snd_pkg(&eps_, pkg.data());
}

std::optional<PeerPacket> Peer::recv(ms timeout)
{
    return recv_if([](const PeerPacket &) { return true; }, timeout);
}

// Scans the inbox oldest first and removes only the first match, then waits until notified or past
// the deadline. Spurious wakeups just loop. With a zero timeout it scans, the wait times out at
// once, and it scans once more.
std::optional<PeerPacket> Peer::recv_if(const std::function<bool(const PeerPacket &)> &match, ms timeout)
{
    Clock::time_point deadline = Clock::now() + timeout;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        for (auto it = inbox_.begin(); it != inbox_.end(); ++it) {
            if (match(*it)) {
                PeerPacket p = std::move(*it);
                inbox_.erase(it);
                return p;
            }
        }
        // A timed-out wait still rescans, because notify_all may have raced with the deadline.
        if (cv_.wait_until(lock, deadline) == std::cv_status::timeout) {
            // One last look: a packet may have landed with the timeout.
            for (auto it = inbox_.begin(); it != inbox_.end(); ++it) {
                if (match(*it)) {
                    PeerPacket p = std::move(*it);
                    inbox_.erase(it);
                    return p;
                }
            }
            return std::nullopt;
        }
    }
}

// Returns a copy taken under the lock, so the reader thread can keep appending while the caller
// looks.
std::vector<PeerPacket> Peer::received() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return record_;
}

// Pending answers and rules are untouched; only what was received is forgotten.
void Peer::clear()
{
    std::lock_guard<std::mutex> lock(mutex_);
    record_.clear();
    inbox_.clear();
}

// Appended at the back; apply_rules searches from the back, which makes the newest rule win.
void Peer::respond(const PeerRule &rule)
{
    std::lock_guard<std::mutex> lock(mutex_);
    rules_.push_back(rule);
}

void Peer::clear_rules()
{
    std::lock_guard<std::mutex> lock(mutex_);
    rules_.clear();
}

// Stored under mutex_; the reader copies it under the lock and calls it outside, so the callback
// may call received() without deadlocking.
void Peer::on_packet(std::function<void(const Peer &, const PeerPacket &)> fn)
{
    std::lock_guard<std::mutex> lock(mutex_);
    on_packet_ = std::move(fn);
}

void Peer::on_answer(std::function<void(const Peer &, const PeerPacket &, int)> fn)
{
    std::lock_guard<std::mutex> lock(mutex_);
    on_answer_ = std::move(fn);
}

// Rebuilds the same key attach used (root plus key file, to-module project plus module id) and
// looks it up without creating it. Any failed step gives 0.
unsigned long Peer::ring_attach_count() const
{
    if (!attached()) {
        return 0;
    }
    key_t key = ftok((root_ + VT_EPS_KEY_FILE).c_str(), VT_EPS_TO_MOD_PROJ + static_cast<int>(eps_.uModId));
    int id = key == -1 ? -1 : shmget(key, 0, 0);
    struct shmid_ds ds {
    };
    if (id < 0 || shmctl(id, IPC_STAT, &ds) != 0) {
        return 0;
    }
    return ds.shm_nattch;
}

// Each round polls once and then sends due answers. It sleeps 1 ms only when no packet came, so a
// burst is drained without pauses. stop_ is checked once per round.
void Peer::run()
{
    while (!stop_) {
        bool got = poll_once();
        send_due();
        if (!got) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
}

// The slot is released right after the copy, so the manager can reuse it while observers and rules
// run. The observer runs before the packet reaches the inbox, the record or the rules.
bool Peer::poll_once()
{
    const uint8_t *slot = nullptr;
    if (vt_ring_recv(eps_.to_mod, &slot) != 0) {
        return false;
    }
    PeerPacket p = copy_packet(slot);
    vt_ring_release(eps_.to_mod);

    std::function<void(const Peer &, const PeerPacket &)> observer;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        observer = on_packet_;
    }
    if (observer) {
        observer(*this, p);
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        record_.push_back(p);
        inbox_.push_back(p);
    }
    // Notified after the lock is released, so woken waiters can take the lock at once.
    cv_.notify_all();
    apply_rules(p);
    return true;
}

// Only asks that carry an action id are answered. The newest matching rule is used: with result(5,
// ...) added and then silence(kAnyCmd), every ask hits the silence rule. Due time counts from the
// packet's copy time, not from now.
void Peer::apply_rules(const PeerPacket &p)
{
    if (p.cmd_type != VT_CMD_TYPE_ASK || p.act_id == VT_ACT_ID_NONE) {
        return;
    }
    std::optional<PeerRule> rule;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto it = rules_.rbegin(); it != rules_.rend(); ++it) {
            if (it->cmd_id == PeerRule::kAnyCmd || it->cmd_id == p.cmd_id) {
                rule = *it;
                break;
            }
        }
    }
    if (!rule || rule->silent) {
        return;
    }
    Pending a;
    a.due = p.at + std::chrono::milliseconds(rule->delay_ms);
    a.answer.cmd_type = VT_CMD_TYPE_ANSWER;
    a.answer.act_id = p.act_id;
    // kAskCmdId makes the answer echo the ask's own command id.
    a.answer.cmd_id = rule->answer_id == PeerRule::kAskCmdId ? p.cmd_id : rule->answer_id;
    a.answer.cmd_len = static_cast<uint32_t>(rule->payload.size());
    a.answer.data = rule->payload;
    pending_.push_back(std::move(a));
}

// The observer is copied once per call. Entries not yet due are skipped rather than blocking the
// rest, so an ask answered after 100 ms does not hold back a later ask answered at once.
void Peer::send_due()
{
    if (pending_.empty()) {
        return;
    }
    Clock::time_point now = Clock::now();
    std::function<void(const Peer &, const PeerPacket &, int)> observer;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        observer = on_answer_;
    }
    // Due answers go out in the order their asks arrived.
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (it->due > now) {
            ++it;
            continue;
        }
        int rc = send(it->answer.cmd_type, it->answer.act_id, it->answer.cmd_id, it->answer.data);
        // The answer is stamped with the time this pass began.
        it->answer.at = now;
        if (observer) {
            observer(*this, it->answer, rc);
        }
        // Erased whether or not the send succeeded; a failed answer is reported through rc and
        // never retried.
        it = pending_.erase(it);
    }
}

// Any result outside 1..VT_MOD_ID_MAX becomes -1.
int peer_module_id(const std::string &text)
{
    int id = vt_mod_id_from_name(text.c_str());
    return id >= 1 && id <= static_cast<int>(VT_MOD_ID_MAX) ? id : -1;
}

// The header line holds who, the type name or type=N, the act_id (or none), cmd_id and cmd_len.
// With an empty who, no leading space is written.
std::string peer_format_packet(const std::string &who, const PeerPacket &p)
{
    char line[160];
    std::string out = who;
    const char *tn = type_name(p.cmd_type);
    if (tn != nullptr) {
        out += std::string(out.empty() ? "" : " ") + tn;
    } else {
        snprintf(line, sizeof(line), "%stype=%u", out.empty() ? "" : " ", p.cmd_type);
        out += line;
    }
    if (p.act_id == VT_ACT_ID_NONE) {
        snprintf(line, sizeof(line), " act_id=none cmd_id=%u cmd_len=%u\n", p.cmd_id, p.cmd_len);
    } else {
        snprintf(line, sizeof(line), " act_id=%u cmd_id=%u cmd_len=%u\n", p.act_id, p.cmd_id, p.cmd_len);
    }
    out += line;
    // A note is added when the header claims more bytes than copy_packet kept.
    if (p.cmd_len > p.data.size()) {
        snprintf(line, sizeof(line), "  (cmd_len is beyond the slot; %zu bytes shown)\n", p.data.size());
        out += line;
    }
    for (size_t off = 0; off < p.data.size(); off += 16) {
        snprintf(line, sizeof(line), "  hex %04zx:", off);
        out += line;
        for (size_t i = off; i < off + 16 && i < p.data.size(); ++i) {
            snprintf(line, sizeof(line), " %02x", p.data[i]);
            out += line;
        }
        out += '\n';
    }
    // u32 rows show four whole words per row; 1 to 3 trailing bytes appear only in the hex rows. A
    // 6-byte payload gives one hex row of six bytes and one u32 row with the word at offset 0.
    for (size_t off = 0; off + 4 <= p.data.size(); off += 16) {
        snprintf(line, sizeof(line), "  u32 %04zx:", off);
        out += line;
        for (size_t i = off; i < off + 16 && i + 4 <= p.data.size(); i += 4) {
            uint32_t w = payload_word(p.data, i);
            snprintf(line, sizeof(line), " %u(0x%08x)", w, w);
            out += line;
        }
        out += '\n';
    }
    return out;
}
