#include "mng/mng_life.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "framework/vt_action.h"
#include "framework/vt_log.h"
#include "framework/vt_path.h"

uint32_t mng_life_next()
{
    // The counter lives in a world-writable folder: it is opened without
    // following a link and used only when it is a plain file of ours.
    const std::string path = vt_path(MNG_LIFE_PATH);
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    struct stat st {
    };
    if (fd >= 0 && (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1 || st.st_uid != geteuid())) {
        close(fd);
        fd = -1;
    }
    uint32_t life = 0;
    bool ok = false;
    if (fd >= 0) {
        char text[16] = {};
        ssize_t n = pread(fd, text, sizeof(text) - 1, 0);
        if (n > 0) {
            char *end = nullptr;
            unsigned long prev = strtoul(text, &end, 10);
            if (end != text) {
                life = static_cast<uint32_t>(prev + 1) & VT_ACT_LIFE_MASK;
            }
        }
        char out[16];
        int len = snprintf(out, sizeof(out), "%u\n", life);
        ok = ftruncate(fd, 0) == 0 && pwrite(fd, out, static_cast<size_t>(len), 0) == len;
        close(fd);
    }
    if (!ok) {
        // The next start then reads the same number again: its ids can only
        // collide with answers of this run that are still in flight.
        VT_LOG(VT_LOG_ERROR, "cannot store the run counter in %s\n", MNG_LIFE_PATH);
    }
    return life;
}
