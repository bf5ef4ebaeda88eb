/*
 * Applies the stored PPP window length to the averager and rewrites an old stored 100 as 5.
 */
#include "action/vtppp_range_apply.h"

#include "action/vtppp_range.h"
#include "conf/conf_accessors.h"
#include "framework/vt_log.h"

namespace
{
constexpr int32_t kOldFactoryRange = 100;
constexpr int32_t kFactoryRange = 5;
} // namespace

int vtppp_apply_stored_range()
{
    int32_t range = 0;
    if (conf_get_vtppp_range(&range) != 0) {
        VT_LOG(VT_LOG_ERROR, "conf_get_vtppp_range() error\n");
        return -1;
    }
    // The 5 is applied even when saving it fails, and then only the log shows that the stored
    // value is still 100.
    if (range == kOldFactoryRange) {
        range = kFactoryRange;
        if (conf_set_vtppp_range(range) != 0) {
            VT_LOG(VT_LOG_ERROR, "conf_set_vtppp_range( %d ) failure\n", static_cast<int>(range));
        }
    }
    // A refused length returns -1, and the log names the length still in use.
    if (vtppp_set_range(range) != 0) {
        VT_LOG(VT_LOG_ERROR, "vtppp range %d is outside 1..%d, the window stays at %d\n", static_cast<int>(range),
               static_cast<int>(VTPPP_RANGE_MAX), static_cast<int>(vtppp_get_range()));
        return -1;
    }
    return 0;
}
