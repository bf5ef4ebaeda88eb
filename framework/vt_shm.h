// Attach a System V shared-memory segment keyed by a key file under $MNG_ROOT.
#pragma once
#include <cstddef>
#include <sys/types.h>

struct vt_shm_seg {
    void *addr;
    int shmid;
    unsigned long nattch; // attach count right after our attach
};

// Creates "/usr/share" (mode 0777) and the key file (created or truncated,
// mode 0777) as needed, then ftok + shmget(IPC_CREAT|0666) + shmat.
// Failures print "creat key err" / "shmget error\n" through perror, or the
// shmctl message to standard error, and return -1.
int vt_shm_attach(const char *key_file, int proj, size_t size, vt_shm_seg *seg);

// The key of (key file, proj) under the root without creating anything; -1 if
// the key file does not exist.
key_t vt_shm_key(const char *key_file, int proj);
