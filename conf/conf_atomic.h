// Atomic file replacement: the new content goes to "<path>.tmp" in the same
// directory, is synced, renamed over the path and the directory is synced, so
// a crash or power cut leaves either the old or the new file, never a mix.
// Paths here are already resolved under the file-system root.
#pragma once
#include <cstddef>
#include <string>

struct conf_atomic_file {
    std::string path; // final name
    std::string tmp;  // "<path>.tmp"
    int fd = -1;
};

// Opens (creating or truncating) the temporary file and gives it `mode`,
// whatever the umask or an earlier temporary file left behind.
int conf_atomic_open(conf_atomic_file *f, const std::string &path, unsigned mode = 0644);
// Writes all of data; -1 on any short or failed write.
int conf_atomic_write(conf_atomic_file *f, const void *data, size_t len);
// fsync, close, rename over the final name, fsync the directory.
// On failure the temporary file is removed and the final name is untouched.
int conf_atomic_commit(conf_atomic_file *f);
// Closes and removes the temporary file; the final name is untouched.
void conf_atomic_abort(conf_atomic_file *f);

// Syncs the directory that holds `path` (so a rename or link in it is durable).
int conf_sync_parent_dir(const std::string &path);

// Every fsync of this file (the temporary file's and the directory's) goes
// through one function, fsync(2) by default, so that a test can see which
// descriptor is synced and when. Returns the previous one; nullptr restores fsync.
using conf_fsync_fn = int (*)(int fd);
conf_fsync_fn conf_atomic_set_fsync(conf_fsync_fn fn);
