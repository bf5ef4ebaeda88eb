// Arbitrary bytes as the board's `zda` sentence: a sentence that parses names
// a date and time that exist (the same fields back from timegm).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>

#include "action/init_steps.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string text(reinterpret_cast<const char *>(data), size);
    init_zda_time t{};
    if (!init_parse_zda(text.c_str(), &t)) {
        return 0;
    }
    struct tm tm {
    };
    tm.tm_year = static_cast<int>(t.year - 1900);
    tm.tm_mon = static_cast<int>(t.month - 1);
    tm.tm_mday = static_cast<int>(t.day);
    tm.tm_hour = static_cast<int>(t.hour);
    tm.tm_min = static_cast<int>(t.min);
    tm.tm_sec = static_cast<int>(t.sec);
    if (timegm(&tm) == static_cast<time_t>(-1) || tm.tm_year != t.year - 1900 || tm.tm_mon != t.month - 1 ||
        tm.tm_mday != t.day || tm.tm_hour != t.hour || tm.tm_min != t.min || tm.tm_sec != t.sec) {
        abort(); // a date that does not exist was taken
    }
    return 0;
}
