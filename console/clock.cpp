/*
 * Takes one reading of the system clock and splits it into local calendar fields and milliseconds,
 * so both parts describe the same instant.
 */
#include "clock.h"

#include <chrono>
#include <ctime>

namespace console {

DateTime SystemClock::now() {
    auto now = std::chrono::system_clock::now();
    std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    // tm counts years from 1900 and months from 0.
    return DateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                    local.tm_min,         local.tm_sec,     static_cast<int>(millis)};
}

}  // namespace console
