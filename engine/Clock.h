#pragma once
// The one source of wall-clock time and calendar date. Hosts may pin both
// (--date, replays) so that runs are repeatable.

#include <ctime>

namespace eng {

struct CalendarDate {
    int day = 1;    // 1..31
    int month = 1;  // 1..12
    int year = 1970;
};

class Clock {
public:
    static Clock& instance();
    // Whole seconds since the epoch (pinned value when set).
    std::time_t nowSeconds() const;
    // Local calendar date (pinned value when set).
    CalendarDate today() const;
    void pinTime(std::time_t seconds) {
        pinnedTime_ = seconds;
        timePinned_ = true;
    }
    void pinDate(const CalendarDate& date) {
        pinnedDate_ = date;
        datePinned_ = true;
    }
    void unpin() { timePinned_ = datePinned_ = false; }

private:
    std::time_t pinnedTime_ = 0;
    CalendarDate pinnedDate_;
    bool timePinned_ = false, datePinned_ = false;
};

}  // namespace eng
