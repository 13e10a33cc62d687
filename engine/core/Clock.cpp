#include "engine/Clock.h"

namespace eng {

Clock& Clock::instance() {
    static Clock clock;
    return clock;
}

std::time_t Clock::nowSeconds() const { return timePinned_ ? pinnedTime_ : std::time(nullptr); }

CalendarDate Clock::today() const {
    if (datePinned_) return pinnedDate_;
    // A pinned time also fixes the date when the date itself is not pinned.
    const std::time_t now = nowSeconds();
    std::tm local{};
    if (!localtime_r(&now, &local)) return CalendarDate{};
    return CalendarDate{local.tm_mday, local.tm_mon + 1, local.tm_year + 1900};
}

}  // namespace eng
