// mng-sandbox: create a sandbox root for the manager, or remove the shared
// memory segments keyed under one.
#include <cstdio>
#include <cstring>
#include <exception>

#include "tests/support/sandbox.h"

int main(int argc, char **argv)
{
    if (argc != 3 || (std::strcmp(argv[1], "create") != 0 && std::strcmp(argv[1], "clean") != 0)) {
        fprintf(stderr, "usage: mng-sandbox create DIR   build the tree and stubs (stubs in DIR/.stubs/bin)\n"
                        "       mng-sandbox clean DIR    remove the segments keyed under DIR\n");
        return 2;
    }
    try {
        if (std::strcmp(argv[1], "create") == 0) {
            sandbox_populate(argv[2]);
        } else {
            printf("removed %d segment(s)\n", sandbox_remove_segments(argv[2]));
        }
    } catch (const std::exception &e) {
        fprintf(stderr, "mng-sandbox: %s\n", e.what());
        return 1;
    }
    return 0;
}
