#include "framework/log_mng.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/shm.h>
#include <sys/stat.h>
#include <unistd.h>

#include "framework/vt_log.h"
#include "framework/vt_module_ids.h"
#include "framework/vt_path.h"
#include "framework/vt_text.h"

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

bool log_file_name_ok(const char *log_file)
{
    if (log_file == nullptr) {
        return false;
    }
    const size_t dir_len = std::strlen(LOG_MNG_DIR);
    if (std::strncmp(log_file, LOG_MNG_DIR, dir_len) != 0 || log_file[dir_len] != '/') {
        return false;
    }
    const char *name = log_file + dir_len + 1;
    return name[0] != '\0' && std::strchr(name, '/') == nullptr && std::strcmp(name, ".") != 0 &&
           std::strcmp(name, "..") != 0 && vt_text_single_line(name);
}

namespace
{
// Regular, one name, ours: a file the collector may append to and empty.
bool ours(int fd)
{
    struct stat st {
    };
    return fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1 && st.st_uid == geteuid();
}

// Opens the log file inside the log folder without following a link at
// either level; -1 when it is not a file of ours.
int open_log_file(const char *log_file)
{
    if (!log_file_name_ok(log_file)) {
        return -1;
    }
    int dir = open(vt_path(LOG_MNG_DIR).c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir < 0) {
        return -1;
    }
    int fd = openat(dir, log_file + std::strlen(LOG_MNG_DIR) + 1,
                    O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    close(dir);
    if (fd >= 0 && !ours(fd)) {
        close(fd);
        return -1;
    }
    return fd;
}
} // namespace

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
    int fd = open_log_file(log_file);
    FILE *fp = fd >= 0 ? fdopen(fd, "a") : nullptr;
    if (fp == nullptr) {
        if (fd >= 0) {
            close(fd);
        }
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
        // Emptied through the descriptor opened above, and only while it is
        // still a file of ours with no other name.
        if (ours(fileno(g_col.file)) && ftruncate(fileno(g_col.file), 0) == 0) {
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
