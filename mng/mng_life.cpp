#include "mng/mng_life.h"

#include <cstdio>
#include <string>

#include "framework/vt_action.h"
#include "framework/vt_log.h"
#include "framework/vt_path.h"

uint32_t mng_life_next()
{
    const std::string path = vt_path(MNG_LIFE_PATH);
    uint32_t life = 0;
    if (FILE *f = fopen(path.c_str(), "r")) {
        unsigned prev = 0;
        if (fscanf(f, "%u", &prev) == 1) {
            life = (prev + 1) & VT_ACT_LIFE_MASK;
        }
        fclose(f);
    }
    FILE *f = fopen(path.c_str(), "w");
    bool ok = f != nullptr && fprintf(f, "%u\n", life) > 0;
    if (f != nullptr && fclose(f) != 0) {
        ok = false;
    }
    if (!ok) {
        // The next start then reads the same number again: its ids can only
        // collide with answers of this run that are still in flight.
        VT_LOG(VT_LOG_ERROR, "cannot store the run counter in %s\n", MNG_LIFE_PATH);
    }
    return life;
}
