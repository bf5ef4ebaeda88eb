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
int make_key_file(const std::string &path)
{
    std::string dir = path.substr(0, path.rfind('/'));
    struct stat st {
    };
    if (!dir.empty() && stat(dir.c_str(), &st) != 0) {
        if (mkdir(dir.c_str(), 0777) != 0 && errno != EEXIST) {
            return -1;
        }
        chmod(dir.c_str(), 0777);
    }
    // A key file that is a directory (the "/var" key) is used as it is.
    if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        return 0;
    }
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0777);
    if (fd < 0) {
        return -1;
    }
    close(fd);
    return 0;
}
} // namespace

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
    int id = shmget(key, size, IPC_CREAT | 0666);
    if (id < 0) {
        perror("shmget error\n");
        return -1;
    }
    void *addr = shmat(id, nullptr, 0);
    if (reinterpret_cast<intptr_t>(addr) == -1) {
        perror("shmget error\n");
        return -1;
    }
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
