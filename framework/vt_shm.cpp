#include "framework/vt_shm.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/stat.h>
#include <unistd.h>

#include "framework/vt_path.h"

namespace
{
// Segments this process attached, so that a group set later reaches them too.
constexpr size_t kTracked = 64;
int g_ids[kTracked];
size_t g_id_count = 0;
bool g_have_group = false;
gid_t g_group = 0;

// A key file (and its folder) that only its owner may change: a key file
// another user could replace would move every module to other segments.
int make_key_file(const std::string &path)
{
    std::string dir = path.substr(0, path.rfind('/'));
    struct stat st {
    };
    if (!dir.empty() && stat(dir.c_str(), &st) != 0) {
        if (mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST) {
            return -1;
        }
    }
    if (stat(path.c_str(), &st) == 0) {
        // A key file that is a directory (the "/var" key) is used as it is;
        // one of ours left writable by others is closed.
        if (!S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 0022) != 0) {
            chmod(path.c_str(), st.st_mode & 0755);
        }
        return 0;
    }
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        return errno == EEXIST ? 0 : -1;
    }
    close(fd);
    return 0;
}

// Read and write for the owner and the group only, the group being the
// configured one; only the segment's owner, its creator or root may do this.
void restrict_segment(int id)
{
    struct shmid_ds ds {
    };
    if (shmctl(id, IPC_STAT, &ds) != 0) {
        return;
    }
    uid_t me = geteuid();
    if (me != 0 && ds.shm_perm.uid != me && ds.shm_perm.cuid != me) {
        return;
    }
    ds.shm_perm.mode = (ds.shm_perm.mode & ~0777u) | 0660u;
    if (g_have_group) {
        ds.shm_perm.gid = g_group;
    }
    shmctl(id, IPC_SET, &ds);
}

void track(int id)
{
    for (size_t i = 0; i < g_id_count; ++i) {
        if (g_ids[i] == id) {
            return;
        }
    }
    if (g_id_count < kTracked) {
        g_ids[g_id_count++] = id;
    }
}
} // namespace

void vt_shm_set_group(gid_t gid)
{
    g_have_group = true;
    g_group = gid;
    for (size_t i = 0; i < g_id_count; ++i) {
        restrict_segment(g_ids[i]);
    }
}

key_t vt_shm_key(const char *key_file, int proj)
{
    std::string path = vt_path(key_file);
    struct stat st {
    };
    if (stat(path.c_str(), &st) != 0) {
        return -1;
    }
    return ftok(path.c_str(), proj);
}

int vt_shm_attach(const char *key_file, int proj, size_t size, vt_shm_seg *seg)
{
    std::string path = vt_path(key_file);
    if (seg == nullptr || make_key_file(path) != 0) {
        perror("creat key err");
        return -1;
    }
    key_t key = ftok(path.c_str(), proj);
    if (key == -1) {
        perror("creat key err");
        return -1;
    }
    int id = shmget(key, size, IPC_CREAT | 0660);
    if (id < 0) {
        perror("shmget error\n");
        return -1;
    }
    void *addr = shmat(id, nullptr, 0);
    if (reinterpret_cast<intptr_t>(addr) == -1) {
        perror("shmget error\n");
        return -1;
    }
    restrict_segment(id);
    track(id);
    struct shmid_ds ds {
    };
    if (shmctl(id, IPC_STAT, &ds) != 0) {
        fprintf(stderr, "shmctl get shared descriptor failure\n");
        shmdt(addr);
        return -1;
    }
    seg->addr = addr;
    seg->shmid = id;
    seg->nattch = ds.shm_nattch;
    return 0;
}
