/*
 * Replaces a file through a temporary sibling. conf_atomic_open creates "<path>.tmp" and
 * conf_atomic_write fills it. conf_atomic_commit then syncs and closes it, renames it over the
 * path and syncs the directory; conf_atomic_abort drops it instead. Every sync goes through the
 * swappable g_fsync hook.
 */
#include "conf/conf_atomic.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
conf_fsync_fn g_fsync = ::fsync;
} // namespace

conf_fsync_fn conf_atomic_set_fsync(conf_fsync_fn fn)
{
    conf_fsync_fn old = g_fsync;
    // A null hook falls back to fsync(2), so g_fsync is never null.
    g_fsync = fn != nullptr ? fn : ::fsync;
    return old;
}

int conf_sync_parent_dir(const std::string &path)
{
    size_t slash = path.rfind('/');
    // Examples: "x.cfg" gives ".", "/x.cfg" gives "/", and "/data/app/x.cfg" gives "/data/app".
    std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    int rc = g_fsync(fd);
    close(fd);
    return rc == 0 ? 0 : -1;
}

int conf_atomic_open(conf_atomic_file *f, const std::string &path, unsigned mode)
{
    f->path = path;
    f->tmp = path + ".tmp";
    f->fd = open(f->tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, static_cast<mode_t>(mode));
    // fchmod applies the mode even when open reused a leftover temporary file or the umask trimmed
    // it. On failure, abort resets fd to -1, so the call returns -1.
    if (f->fd >= 0 && fchmod(f->fd, static_cast<mode_t>(mode)) != 0) {
        conf_atomic_abort(f);
    }
    return f->fd >= 0 ? 0 : -1;
}

int conf_atomic_write(conf_atomic_file *f, const void *data, size_t len)
{
    const char *p = static_cast<const char *>(data);
    while (len > 0) {
        ssize_t n = write(f->fd, p, len);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return -1;
        }
        p += n;
        len -= static_cast<size_t>(n);
    }
    return 0;
}

int conf_atomic_commit(conf_atomic_file *f)
{
    if (f->fd < 0) {
        return -1;
    }
    int rc = g_fsync(f->fd);
    // A failed close also fails the commit, so a write error reported only at close still stops
    // the rename.
    if (close(f->fd) != 0) {
        rc = -1;
    }
    f->fd = -1;
    if (rc != 0 || rename(f->tmp.c_str(), f->path.c_str()) != 0) {
        unlink(f->tmp.c_str());
        return -1;
    }
    // The new name is in place; a failed directory sync only weakens durability
    // against a power cut, the file content itself is complete.
    conf_sync_parent_dir(f->path);
    return 0;
}

void conf_atomic_abort(conf_atomic_file *f)
{
    if (f->fd >= 0) {
        close(f->fd);
        f->fd = -1;
    }
    if (!f->tmp.empty()) {
        unlink(f->tmp.c_str());
    }
}
