/*
 * Formats log lines and routes each one to stdout, the module's shared log ring and an optional
 * observer. Every path goes through vlog under one process-wide mutex, which also guards the
 * lazily attached ring pointer and the static buffers of escape_arguments. A line is filtered by
 * the ring's level and prefixed with time, level and module name. Control characters brought in by
 * arguments are then escaped before the line is written. The ring writer never overtakes the
 * collector's read offset, so text that does not fit is dropped.
 */
#include "framework/vt_log.h"

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <sys/shm.h>
#include <sys/time.h>

#include "framework/vt_ipc_keys.h"
#include "framework/vt_module_ctx.h"
#include "framework/vt_shm.h"

namespace
{
std::mutex g_log_mutex;
vt_log_ring *g_ring = nullptr;
// Set after a failed attach so later lines do not retry it; vt_log_detach_ring clears it.
bool g_ring_failed = false;
// Atomic so tests can swap the observer without taking the log mutex.
std::atomic<vt_log_observer> g_observer{nullptr};

constexpr const char *kLevelNames[] = {"DEBUG", "INFO", "WARN", "ERROR"};

bool is_control(char c)
{
    auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7f;
}

size_t control_count(const char *text)
{
    size_t n = 0;
    for (; *text != '\0'; ++text) {
        n += is_control(*text) ? 1 : 0;
    }
    return n;
}

// Control characters that came from the arguments (a name from a peer, a path
// from a request, a text from a configuration file) are written escaped, so
// that no outside text can start a line of its own in the log; those of the
// format itself stay. `out` holds the line formatted from `format` and `ap`.
// Formatting once more with every control character of the format changed
// tells them apart: the two texts differ exactly where the format put one.
void escape_arguments(char *out, size_t size, const char *format, va_list ap)
{
    size_t len = strnlen(out, size);
    bool cut = len + 1 >= size;
    // A line cut at the buffer end is always rescanned, because the control counts of a cut line
    // prove nothing.
    if (!cut && control_count(out) == control_count(format)) {
        return; // every control character is the format's own
    }
    // Static buffers are shared between calls; the only caller, vlog, holds g_log_mutex
    // throughout.
    static char marked_format[VT_LOG_TEXT_SIZE];
    static char marked[VT_LOG_TEXT_SIZE];
    static char copy[VT_LOG_TEXT_SIZE];
    size_t flen = strnlen(format, sizeof(marked_format) - 1);
    for (size_t i = 0; i < flen; ++i) {
        // XOR 0x40 turns each control character into one printable character, e.g. 0x0a into 0x4a.
        // The marked output therefore keeps the same length, and positions line up with out.
        marked_format[i] = is_control(format[i]) ? static_cast<char>(format[i] ^ 0x40) : format[i];
    }
    marked_format[flen] = '\0';
    vsnprintf(marked, size, marked_format, ap);
    std::memcpy(copy, out, len + 1);
    size_t o = 0;
    size_t i = 0;
    for (; i < len && o + 1 < size; ++i) {
        char c = copy[i];
        // A control character that is unchanged in the marked text came from an argument and gets
        // escaped.
        if (!is_control(c) || c != marked[i]) {
            out[o++] = c;
            continue;
        }
        char esc[5];
        int n = c == '\n'   ? snprintf(esc, sizeof(esc), "\\n")
                : c == '\r' ? snprintf(esc, sizeof(esc), "\\r")
                : c == '\t'
                    ? snprintf(esc, sizeof(esc), "\\t")
                    : snprintf(esc, sizeof(esc), "\\x%02x", static_cast<unsigned>(static_cast<unsigned char>(c)));
        // An escape that no longer fits ends the line there rather than being split.
        if (o + static_cast<size_t>(n) + 1 > size) {
            break;
        }
        std::memcpy(out + o, esc, static_cast<size_t>(n));
        o += static_cast<size_t>(n);
    }
    // A line cut short by its escapes still ends where the format ended it.
    if (i < len && len > 0 && copy[len - 1] == '\n' && marked[len - 1] != '\n' && o > 0) {
        out[o - 1] = '\n';
    }
    out[o] = '\0';
}
} // namespace

const char *vt_log_level_name(int level)
{
    if (level < VT_LOG_DEBUG || level > VT_LOG_ERROR) {
        return nullptr;
    }
    return kLevelNames[level - VT_LOG_DEBUG];
}

int vt_log_ring_attach(uint32_t mod_id, vt_log_ring **ring)
{
    // Log rings exist for module ids 0..6 only.
    if (ring == nullptr || mod_id > 6) {
        return -1;
    }
    vt_shm_seg seg{};
    if (vt_shm_attach(VT_LOG_KEY_FILE, VT_LOG_RING_PROJ + static_cast<int>(mod_id), VT_LOG_RING_SIZE, &seg) != 0) {
        return -1;
    }
    auto *r = static_cast<vt_log_ring *>(seg.addr);
    // The first attacher clears the segment and sets level DEBUG with console echo on.
    if (seg.nattch <= 1) {
        std::memset(r, 0, sizeof(*r));
        r->level = VT_LOG_DEBUG;
        r->console = 1;
    }
    *ring = r;
    return 0;
}

void vt_log_ring_append(vt_log_ring *ring, const char *text, uint32_t len)
{
    // E.g. w 4000, r 50, len 200: 96 bytes go to the end, min(104, 50) = 50 wrap to the start, and
    // w becomes 50. The rest is dropped.
    uint32_t w = ring->wr_off;
    uint32_t r = ring->rd_off;
    if (w > VT_LOG_TEXT_SIZE || r > VT_LOG_TEXT_SIZE) {
        return; // a corrupt header is never written through
    }
    if (w < r) {
        uint32_t n = std::min(len, r - w);
        std::memcpy(ring->text + w, text, n);
        w += n;
    } else if (w + len <= VT_LOG_TEXT_SIZE) {
        std::memcpy(ring->text + w, text, len);
        w += len;
    } else {
        uint32_t first = VT_LOG_TEXT_SIZE - w;
        std::memcpy(ring->text + w, text, first);
        uint32_t second = std::min(w + len - VT_LOG_TEXT_SIZE, r);
        std::memcpy(ring->text, text + first, second);
        w = second;
    }
    // The text bytes are published before the new write offset the collector reads.
    std::atomic_thread_fence(std::memory_order_release);
    ring->wr_off = w;
}

bool vt_log_enabled(int level)
{
    std::lock_guard<std::mutex> lock(g_log_mutex);
    // Before a ring is attached every level counts as enabled.
    return g_ring == nullptr || static_cast<uint32_t>(level) >= g_ring->level;
}

namespace
{
void vlog(int level, bool escape, const char *format, va_list ap)
{
    std::lock_guard<std::mutex> lock(g_log_mutex);

    uint32_t mod_id = 0;
    bool have_ctx = vt_ctx_module_id(&mod_id) == 0;
    // The ring is attached on the first line after the module context gives an id.
    if (g_ring == nullptr && have_ctx && !g_ring_failed) {
        if (vt_log_ring_attach(mod_id, &g_ring) != 0) {
            fprintf(stderr, "Initialize log buffer failure \n");
            g_ring_failed = true;
            g_ring = nullptr;
        }
    }
    if (g_ring != nullptr && static_cast<uint32_t>(level) < g_ring->level) {
        return;
    }

    char line[VT_LOG_TEXT_SIZE];
    int pos = 0;
    const char *lname = vt_log_level_name(level);
    // Levels outside 4..7 get no prefix at all.
    if (lname != nullptr) {
        struct timeval tv {
        };
        gettimeofday(&tv, nullptr);
        struct tm tm {
        };
        gmtime_r(&tv.tv_sec, &tm);
        char stamp[32];
        // The time is UTC from gmtime_r, with microseconds after the seconds.
        snprintf(stamp, sizeof(stamp), "%02d:%02d:%02d:%06ld", tm.tm_hour, tm.tm_min, tm.tm_sec,
                 static_cast<long>(tv.tv_usec));
        const char *mname = have_ctx ? vt_ctx_module_name() : "";
        pos = snprintf(line, sizeof(line), "[%s][ %-5s ] %-4s ", stamp, lname, mname != nullptr ? mname : "");
    }
    va_list again;
    // vsnprintf consumes ap, so the escape pass formats again from this copy.
    va_copy(again, ap);
    vsnprintf(line + pos, sizeof(line) - static_cast<size_t>(pos), format, ap);
    if (escape) {
        escape_arguments(line + pos, sizeof(line) - static_cast<size_t>(pos), format, again);
    }
    va_end(again);
    auto len = static_cast<uint32_t>(strnlen(line, sizeof(line)));

    // Without a ring, lines always go to stdout.
    if (g_ring == nullptr || g_ring->console != 0) {
        fwrite(line, 1, len, stdout);
    }
    if (g_ring != nullptr) {
        vt_log_ring_append(g_ring, line, len);
    }
    vt_log_observer obs = g_observer.load(std::memory_order_acquire);
    if (obs != nullptr) {
        obs(level, line);
    }
}
} // namespace

void vt_log(int level, const char *format, ...)
{
    va_list ap;
    va_start(ap, format);
    vlog(level, true, format, ap);
    va_end(ap);
}

void vt_log_composed(int level, const char *format, ...)
{
    va_list ap;
    va_start(ap, format);
    vlog(level, false, format, ap);
    va_end(ap);
}

// Takes the mutex vlog uses, so logging from this thread while holding it would deadlock on the
// non-recursive std::mutex.
void vt_log_lock()
{
    g_log_mutex.lock();
}

void vt_log_unlock()
{
    g_log_mutex.unlock();
}

void vt_log_set_observer(vt_log_observer fn)
{
    g_observer.store(fn, std::memory_order_release);
}

// Clearing the failure flag lets the next line try to attach again.
void vt_log_detach_ring()
{
    std::lock_guard<std::mutex> lock(g_log_mutex);
    if (g_ring != nullptr) {
        shmdt(g_ring);
    }
    g_ring = nullptr;
    g_ring_failed = false;
}
