// Attach a System V shared-memory segment keyed by a key file under $MNG_ROOT.
#pragma once
#include <cstddef>
#include <sys/types.h>

struct vt_shm_seg {
    void *addr;
    int shmid;
    unsigned long nattch; // attach count right after our attach
};

// Creates the key file's folder (0755) and the key file (0644) when missing,
// then ftok + shmget(IPC_CREAT|0660) + shmat. A segment this process owns or
// created, or any segment when it runs as root, is set to mode 0660 and to
// the group of vt_shm_set_group (IPC_SET): only the owner and that group's
// members can attach it.
// Failures print "creat key err" / "shmget error\n" through perror, or the
// shmctl message to standard error, and return -1.
int vt_shm_attach(const char *key_file, int proj, size_t size, vt_shm_seg *seg);

// The key of (key file, proj) under the root without creating anything; -1 if
// the key file does not exist.
key_t vt_shm_key(const char *key_file, int proj);

// The group of every segment attached so far and from now on (when this
// process may change it).
void vt_shm_set_group(gid_t gid);
