// The wall clock of both programs: local date and time, injected so that tests set it.
#pragma once

namespace console {

struct DateTime {
    int year = 1980;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual DateTime now() = 0;
};

// Local time of the system clock.
class SystemClock final : public Clock {
public:
    DateTime now() override;
};

}  // namespace console
