#include "framework/log_mng.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/shm.h>
#include <sys/stat.h>
#include <unistd.h>

#include "framework/vt_log.h"
#include "framework/vt_module_ids.h"
#include "framework/vt_path.h"

namespace
{
struct collector {
    vt_log_ring *rings[VT_MOD_NUM];
    FILE *file;
    // The collector is the file's only writer: its size needs a look only
    // after opening and after a write, not on every idle pass of the loop.
    bool check_size;
};
collector g_col = {};

struct level_row {
    const char *name;
    int level;
};
constexpr level_row kLevelRows[] = {
    {"default", VT_LOG_DEBUG}, {"debug", VT_LOG_DEBUG}, {"info", VT_LOG_INFO},
    {"warn", VT_LOG_WARN},     {"error", VT_LOG_ERROR},
};
} // namespace

int log_level_from_name(const char *name)
{
    if (name == nullptr) {
        return -1;
    }
    for (const level_row &r : kLevelRows) {
        if (std::strcmp(r.name, name) == 0) {
            return r.level;
        }
    }
    return -1;
}

int log_mng_open(uint32_t level, uint32_t console, const char *log_file)
{
    for (uint32_t id = 0; id < VT_MOD_NUM; ++id) {
        if (g_col.rings[id] == nullptr && vt_log_ring_attach(id, &g_col.rings[id]) != 0) {
            fprintf(stderr, "log_mng_init : get log buffer of module(%s) failure \n", s_app_names[id].name);
            return -1;
        }
        g_col.rings[id]->level = level;
        g_col.rings[id]->console = console;
    }
    std::string path = vt_path(log_file);
    FILE *fp = fopen(path.c_str(), "a+e");
    if (fp == nullptr) {
        fprintf(stderr, "log_mng_init: open log file '%s' failure\n", "q19.log");
        return -1;
    }
    if (g_col.file != nullptr) {
        fclose(g_col.file);
    }
    g_col.file = fp;
    g_col.check_size = true;
    return 0;
}

namespace
{
// Copies what the ring holds to the file; true when there was text.
bool drain(vt_log_ring *ring)
{
    uint32_t r = ring->rd_off;
    uint32_t w = ring->wr_off;
    // The writer lives in another process: never trust its offset.
    if (w > VT_LOG_TEXT_SIZE || r > VT_LOG_TEXT_SIZE) {
        ring->rd_off = w <= VT_LOG_TEXT_SIZE ? w : 0;
        return false;
    }
    if (w == r) {
        return false;
    }
    std::atomic_thread_fence(std::memory_order_acquire);
    if (w > r) {
        fwrite(ring->text + r, 1, w - r, g_col.file);
    } else {
        fwrite(ring->text + r, 1, VT_LOG_TEXT_SIZE - r, g_col.file);
        fwrite(ring->text, 1, w, g_col.file);
    }
    ring->rd_off = w;
    return true;
}
} // namespace

int log_mng_task()
{
    if (g_col.file == nullptr) {
        return -1;
    }
    bool work = false;
    for (uint32_t id = 0; id < VT_MOD_NUM; ++id) {
        vt_log_ring *ring = g_col.rings[id];
        if (ring == nullptr) {
            continue;
        }
        // The manager's own ring is written by its worker threads too, under
        // the log lock: read it under the same lock.
        if (id == VT_MOD_ID_MNG) {
            vt_log_lock();
            work = drain(ring) || work;
            vt_log_unlock();
        } else {
            work = drain(ring) || work;
        }
    }
    if (!work && !g_col.check_size) {
        return -1;
    }
    g_col.check_size = false;
    fflush(g_col.file);
    struct stat st {
    };
    if (fstat(fileno(g_col.file), &st) == 0 && static_cast<double>(st.st_size) / 1048576.0 > 10.0) {
        if (ftruncate(fileno(g_col.file), 0) == 0) {
            fseek(g_col.file, 0, SEEK_SET);
        }
        work = true;
    }
    return work ? 0 : -1;
}

void log_mng_close()
{
    for (vt_log_ring *&ring : g_col.rings) {
        if (ring != nullptr) {
            shmdt(ring);
        }
        ring = nullptr;
    }
    if (g_col.file != nullptr) {
        fclose(g_col.file);
    }
    g_col.file = nullptr;
}
