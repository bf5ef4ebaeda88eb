// The PPP window from the stored `vtppprange` setting: a stored 100 (an old
// factory value) becomes 5 and is saved; a value the window cannot hold
// (outside 1..60) is logged and leaves the window as it was.
#pragma once
#include <cstdint>

// 0 when the window now has the stored length, -1 otherwise.
int vtppp_apply_stored_range();
